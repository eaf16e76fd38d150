#include "QuickLookPreviewPresenter.h"

#include "platform/ScreenshotImageLoader.h"
#include "platform/AppWindowSharing.h"
#include "platform/FutureContinuation.h"
#include "shelf/widgets/CaptureShelfPanel.h"
#include "shelf/widgets/CaptureShelfPresenter.h"
#include "shelf/widgets/ShelfEditorOpeners.h"
#include "shelf/widgets/QuickLookPanel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

QuickLookPreviewPresenter::QuickLookPreviewPresenter(CaptureShelfPresenter &shelf, QObject *parent)
    : QObject(parent), m_shelf(shelf), m_loading(std::make_unique<QThreadPool>()) {
  connect(&shelf, &CaptureShelfPresenter::panelClosing, this, &QuickLookPreviewPresenter::dismiss);
}

QuickLookPreviewPresenter::~QuickLookPreviewPresenter() { delete m_panel; }

bool QuickLookPreviewPresenter::isVisible() const { return m_panel && m_panel->isVisible(); }

void QuickLookPreviewPresenter::show(const QUrl &url, const std::optional<QUrl> &editorURL) {
  const quint64 request = ++m_request;
  m_previewURL = url;
  m_isLoading = true;
  const QuickLookContent::ImageReading reading{&ScreenshotImageLoader::imageSize,
                                               &ScreenshotImageLoader::downsampledImage};
  FutureContinuation::whenReady(QtConcurrent::run(m_loading.get(), [url, reading] { return QuickLookContent::load(url, reading); }), this,
            [this, request, url, editor = editorURL.value_or(url)](std::optional<QuickLookContent> content) {
        // A newer request or a dismissal came meanwhile: this one is dropped.
        if (request != m_request) return;
        m_isLoading = false;
        if (!content) {
          if (m_previewURL == url) m_previewURL.reset();
          return;
        }
        present(std::move(*content), editor);
      });
}

void QuickLookPreviewPresenter::dismiss() {
  ++m_request;
  m_isLoading = false;
  m_previewURL.reset();
  m_content.reset();
  m_frameBeforeExpanding.reset();
  m_isExpanded = false;
  if (m_panel) {
    m_panel->hide();
    // Taking the view down stops a playing movie.
    m_panel->deleteLater();
    m_panel = nullptr;
    Q_EMIT dismissed();
  }
}

QScreen *QuickLookPreviewPresenter::targetScreen() const {
  if (m_panel && m_panel->isVisible() && m_panel->screen()) return m_panel->screen();
  if (QScreen *pointer = QGuiApplication::screenAt(QCursor::pos())) return pointer;
  if (QScreen *primary = QGuiApplication::primaryScreen()) return primary;
  const auto screens = QGuiApplication::screens();
  return screens.isEmpty() ? nullptr : screens.first();
}

QuickLookPanel *QuickLookPreviewPresenter::makePanel() {
  auto *panel = new QuickLookPanel([this] { dismiss(); }, [this] { toggleExpanded(); }, [this] { openInEditor(); });
  AppWindowSharing::markOwnWindow(panel);
  return panel;
}

void QuickLookPreviewPresenter::present(QuickLookContent content, const QUrl &editorURL) {
  if (!m_panel) m_panel = makePanel();
  m_content = std::move(content);
  m_editorURL = editorURL;
  m_isExpanded = false;
  m_frameBeforeExpanding.reset();
  m_panel->setContent(*m_content, false);
  QScreen *screen = targetScreen();
  const QRect visible = roomBesideShelf(screen);
  m_panel->setMinimumSize(int(QuickLookLayout::kMinimumWidth), int(QuickLookLayout::kMinimumHeight));
  m_panel->setMaximumSize(visible.size());
  const QSizeF size =
      QuickLookLayout::panelSize(*m_content, QSizeF(visible.size()), screen ? screen->devicePixelRatio() : 1.0);
  const QPointF centre = m_panel->isVisible() ? QRectF(m_panel->geometry()).center() : QRectF(visible).center();
  m_panel->setGeometry(QuickLookLayout::frame(size, QRectF(visible), centre));
  m_panel->show();
  m_panel->raise();
  m_panel->activateWindow();
  if (QWindow *window = m_panel->windowHandle())
    connect(window, &QWindow::activeChanged, this, &QuickLookPreviewPresenter::keepShelfAbove, Qt::UniqueConnection);
  keepShelfAbove();
  Q_EMIT presented();
}

void QuickLookPreviewPresenter::toggleExpanded() {
  if (!m_panel || !m_content) return;
  QScreen *screen = targetScreen();
  const QRect visible = roomBesideShelf(screen);
  if (!m_isExpanded || !m_frameBeforeExpanding) {
    m_frameBeforeExpanding = m_panel->geometry();
    const QSizeF size = m_content->expandedPanelSize(QSizeF(visible.size())).boundedTo(QSizeF(visible.size()));
    m_panel->setGeometry(QuickLookLayout::frame(size, QRectF(visible), QRectF(m_panel->geometry()).center()));
    m_isExpanded = true;
  } else {
    m_panel->setGeometry(*m_frameBeforeExpanding);
    m_frameBeforeExpanding.reset();
    m_isExpanded = false;
  }
  m_panel->setExpanded(m_isExpanded);
  Q_EMIT presented();
}

QRect QuickLookPreviewPresenter::roomBesideShelf(QScreen *screen) const {
  const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
  const CaptureShelfPanel *shelf = m_shelf.panel();
  if (!shelf || !shelf->isVisible()) return visible;
  return QuickLookLayout::besideShelf(QRectF(visible), QRectF(shelf->frameGeometry())).toAlignedRect().intersected(visible);
}

void QuickLookPreviewPresenter::keepShelfAbove() { m_shelf.keepAbove(); }

void QuickLookPreviewPresenter::openInEditor() {
  const bool isVideo = m_content && m_content->isVideo;
  const QUrl target = m_editorURL;
  dismiss();
  if (target.isEmpty()) return;
  if (isVideo)
    m_shelf.editors().editVideo(target);
  else
    m_shelf.editors().annotate(target);
}

QuickLookPanel *QuickLookPreviewPresenter::panel() const { return m_panel; }
