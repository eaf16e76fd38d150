#include "PinnedScreenshotPresenter.h"

#include "platform/ScreenshotImageLoader.h"
#include "platform/AppWindowSharing.h"
#include "shelf/PinnedScreenshotLayout.h"
#include "shelf/widgets/CaptureShelfPresenter.h"
#include "shelf/widgets/PinnedPanel.h"

#include <QGuiApplication>
#include <QScreen>

PinnedScreenshotPresenter::PinnedScreenshotPresenter(CaptureShelfPresenter &shelf, const UserDefaults &defaults,
                                                     QObject *parent)
    : QObject(parent), m_shelf(shelf), m_defaults(defaults) {}

PinnedScreenshotPresenter::~PinnedScreenshotPresenter() {
  for (const QPointer<PinnedPanel> &panel : std::as_const(m_panels)) delete panel;
}

QList<PinnedPanel *> PinnedScreenshotPresenter::panels() const {
  QList<PinnedPanel *> open;
  for (const QPointer<PinnedPanel> &panel : m_panels)
    if (panel) open.append(panel);
  return open;
}

void PinnedScreenshotPresenter::pin(const QUrl &url) {
  QImage image = ScreenshotImageLoader::downsampledImage(url, PinnedScreenshotLayout::kMaxPixels);
  if (image.isNull()) return;
  QScreen *screen = QGuiApplication::primaryScreen();
  const QSize size = PinnedScreenshotLayout::displaySize(
      QSizeF(image.size()), screen ? std::optional<double>(screen->devicePixelRatio()) : std::nullopt);
  const QPoint origin = PinnedScreenshotLayout::cascadedOrigin(
      size, screen ? std::optional<QRectF>(QRectF(screen->availableGeometry())) : std::nullopt, int(panels().size()));
  QPointer<PinnedScreenshotPresenter> self(this);
  auto closer = std::make_shared<QPointer<PinnedPanel>>();
  const double aspect = image.height() > 0 ? double(image.width()) / image.height() : 1.0;
  const QSize minimum = PinnedScreenshotLayout::minimumSize(
      aspect, size, screen ? std::optional(screen->availableGeometry().size()) : std::nullopt);
  auto *panel = new PinnedPanel(std::move(image), url, minimum, m_defaults, [self, closer] {
    if (self && *closer) self->close(*closer);
  });
  *closer = panel;
  AppWindowSharing::markOwnWindow(panel);
  panel->setGeometry(QRect(origin, size));
  panel->show();
  m_shelf.keepAbove();
  m_panels.removeIf([](const QPointer<PinnedPanel> &open) { return open.isNull(); });
  m_panels.append(panel);
}

void PinnedScreenshotPresenter::close(PinnedPanel *panel) {
  m_panels.removeIf([panel](const QPointer<PinnedPanel> &open) { return open.isNull() || open == panel; });
  panel->hide();
  panel->deleteLater();
}
