#include "CaptureShelfPresenter.h"

#include "desktop/ActiveDisplayResolver.h"
#include "desktop/PreviewWindowCaptureExclusion.h"
#include "platform/AppWindowSharing.h"
#include "platform/UserDefaults.h"
#include "shelf/CaptureShelf.h"
#include "shelf/CaptureShelfMetrics.h"
#include "shelf/widgets/CaptureShelfPanel.h"
#include "shelf/widgets/CaptureShelfView.h"
#include "ui/Motion.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {
// Long enough for the last card's slide out.
constexpr int kShelfCloseDelayMs = 450;
}  // namespace

CaptureShelfPresenter::CaptureShelfPresenter(CaptureShelf &shelf, UserDefaults &defaults, ShelfEditorOpeners &editors,
                                             PreviewWindowCaptureExclusion *captures, QObject *parent)
    : QObject(parent), m_shelf(shelf), m_defaults(defaults), m_editors(editors), m_captures(captures),
      m_closeAfterSlide(new QTimer(this)) {
  if (captures) {
    connect(captures, &PreviewWindowCaptureExclusion::captureEnded, this, [this] {
      // A card dismissed meanwhile leaves nothing to bring up.
      const auto held = std::exchange(m_heldShow, std::nullopt);
      if (held && !m_shelf.items().isEmpty()) show(*held);
    });
  }
  m_closeAfterSlide->setSingleShot(true);
  connect(m_closeAfterSlide, &QTimer::timeout, this, &CaptureShelfPresenter::closeNow);
  const auto watchScreen = [this](QScreen *screen) {
    connect(screen, &QScreen::availableGeometryChanged, this, &CaptureShelfPresenter::applyPlacement);
  };
  if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    for (QScreen *screen : QGuiApplication::screens()) watchScreen(screen);
    connect(application, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen *screen) {
      watchScreen(screen);
      applyPlacement();
    });
    connect(application, &QGuiApplication::screenRemoved, this, [this] {
      QTimer::singleShot(0, this, &CaptureShelfPresenter::applyPlacement);
    });
  }
}

CaptureShelfPresenter::~CaptureShelfPresenter() { delete m_panel; }

void CaptureShelfPresenter::show(std::optional<quint32> displayID) {
  m_closeAfterSlide->stop();
  if (m_captures && m_captures->isCapturing()) {
    m_heldShow = displayID;
    return;
  }
  if (!m_panel) {
    m_panel = new CaptureShelfPanel(m_shelf, m_defaults);
    AppWindowSharing::markOwnWindow(m_panel);
    connect(m_panel->view(), &CaptureShelfView::positionChanged, this, &CaptureShelfPresenter::applyPlacement);
  }
  targetDisplayID = displayID ? displayID
                              : ActiveDisplayResolver::displayID(
                                    ActiveDisplayResolver::activeScreen(ActiveDisplayResolver::Preference::frontmostWindow));
  applyPlacement();
  m_panel->show();
  m_panel->raise();
  // Once more shortly after, above whatever came up with the capture.
  QPointer<CaptureShelfPanel> panel = m_panel;
  QTimer::singleShot(150, this, [panel] {
    if (panel) panel->raise();
  });
}

void CaptureShelfPresenter::applyPlacement() {
  if (!m_panel) return;
  QScreen *screen = ActiveDisplayResolver::screen(targetDisplayID);
  if (!screen) screen = ActiveDisplayResolver::activeScreen(ActiveDisplayResolver::Preference::frontmostWindow);
  if (!screen) return;
  const QRect frame = CaptureShelfMetrics::panelFrame(QRectF(screen->availableGeometry()),
                                                      GlimmoraPreferences::previewPosition(m_defaults));
  if (frame != m_panel->geometry()) m_panel->setGeometry(frame);
}

void CaptureShelfPresenter::closeIfEmpty() {
  if (!m_shelf.items().isEmpty() || !m_panel) return;
  m_closeAfterSlide->start(Motion::reduced() ? 0 : kShelfCloseDelayMs);
}

void CaptureShelfPresenter::keepAbove() {
  if (!m_panel || !m_panel->isVisible()) return;
  m_panel->raise();
  // The window manager raises a window it activates once it gets to it.
  QPointer<CaptureShelfPanel> panel = m_panel;
  QTimer::singleShot(150, this, [panel] {
    if (panel && panel->isVisible()) panel->raise();
  });
}

void CaptureShelfPresenter::closeNow() {
  if (!m_shelf.items().isEmpty() || !m_panel) return;
  Q_EMIT panelClosing();
  m_panel->hide();
  m_panel->deleteLater();
  m_panel = nullptr;
}

CaptureShelfPanel *CaptureShelfPresenter::panel() const { return m_panel; }
