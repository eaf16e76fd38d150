#include "PoboSideTab.h"

#include "mascot/PoboPreferences.h"
#include "mascot/PoboLibraryFeed.h"
#include "mascot/PoboSideTabModel.h"
#include "mascot/PoboObservation.h"
#include "mascot/PoboTimer.h"
#include "mascot/widgets/PoboCommands.h"
#include "mascot/widgets/PoboDesktop.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "mascot/widgets/PoboRecording.h"
#include "mascot/widgets/PoboWork.h"
#include "mascot/widgets/PoboPanel.h"
#include "mascot/widgets/PoboPanelView.h"
#include "mascot/widgets/PoboScreens.h"
#include "mascot/widgets/PoboSideTabView.h"
#include "platform/UserDefaults.h"
#include "ui/Font.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

PoboSideTab::PoboSideTab(const PoboEnvironment &environment, PoboSprites &sprites, std::function<bool()> hasPet)
    : m_world(environment), m_hasPet(std::move(hasPet)), m_model(new PoboSideTabModel(environment.library, environment.libraryWindow, environment.editors, this)),
      m_panel(new PoboPanel(QSize(int(SideTabLayout::kRestWidth), int(SideTabLayout::kRestHeight)), PoboPanel::Mouse::receives)),
      m_view(new PoboSideTabView(*m_model, environment, sprites, m_panel)),
      m_poll(new PoboTimer(0.06, true, [this] { tick(); }, this)) {
  m_panel->setObjectName(QStringLiteral("PoboSideTab"));
  m_panel->setWindowTitle(QStringLiteral("Glimmora side tab"));
  QPointer<PoboSideTab> self(this);
  m_model->onClose = [self] {
    if (!self) return;
    if (self->m_model->pinned()) self->m_model->setPinned(false);
    self->setPhase(PoboSideTabPhase::rest, true);
  };
  m_model->onLeave = [self](std::function<void()> action) {
    if (self) self->leave(std::move(action));
  };
  m_model->onOpenPhase = [self] {
    if (self) self->setPhase(PoboSideTabPhase::open, true);
  };
  m_view->onLayout = [self] {
    if (self) self->updateShape();
  };
}

PoboSideTab::~PoboSideTab() { delete m_panel; }

void PoboSideTab::openFromPet() {
  if (m_suspended) return;
  openedAway = true;
  setPhase(PoboSideTabPhase::open, true);
  applyVisibility();
}

void PoboSideTab::followPet() {
  m_model->setPoboOn(m_hasPet());
  applyVisibility();
}

void PoboSideTab::closeFromPet() {
  if (m_model->pinned()) m_model->setPinned(false);
  setPhase(PoboSideTabPhase::rest, true);
}

void PoboSideTab::begin() {
  // Shown only when it is to show (applyVisibility): beside the mascot, the
  // pill stays off the screen until it opens.
  setPhase(PoboSideTabPhase::rest, false);
  replace();
  checkFullScreen();
  m_poll->start();
  auto watchScreens = [this] {
    for (const QMetaObject::Connection &connection : std::as_const(m_screenWatches)) disconnect(connection);
    m_screenWatches.clear();
    for (QScreen *screen : QGuiApplication::screens()) {
      m_screenWatches << connect(screen, &QScreen::geometryChanged, this, &PoboSideTab::replace);
      m_screenWatches << connect(screen, &QScreen::availableGeometryChanged, this, &PoboSideTab::replace);
    }
    replace();
  };
  connect(qGuiApp, &QGuiApplication::screenAdded, this, watchScreens);
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, [watchScreens](QScreen *) { QTimer::singleShot(0, watchScreens); });
  watchScreens();
  applyVisibility();
}

void PoboSideTab::end() {
  m_poll->stop();
  disconnect(m_libraryWatch);
  if (m_recentsWatch) m_recentsWatch->stop();
  QObject::disconnect(qGuiApp, nullptr, this, nullptr);
  for (const QMetaObject::Connection &connection : std::as_const(m_screenWatches)) disconnect(connection);
  if (m_model->phase() == PoboSideTabPhase::open) Q_EMIT panelChanged(false);
  m_panel->orderOut();
  deleteLater();
}

double PoboSideTab::hoverWidth() const {
  return SideTabLayout::hoverWidth(
      QFontMetricsF(Font::system(13, QFont::DemiBold)).horizontalAdvance(QCoreApplication::translate("PoboSideTab", "Open Glimmora")));
}

void PoboSideTab::replace() {
  const QScreen *screen = PoboScreens::rightMost();
  if (!screen) return;
  const QString place = world().defaults.string(PoboPreferences::kSideTabPlace).value_or(QString());
  // Measured only for the hover tab: at start it would load the first font
  // for a pill that shows no text.
  const PoboSideTabPhase phase = m_model->phase();
  const QRectF frame = SideTabLayout::frame(phase, QRectF(screen->geometry()), QRectF(screen->availableGeometry()), place,
                                            phase == PoboSideTabPhase::hover ? hoverWidth() : 0);
  m_panel->setContentSize(frame.size().toSize());
  m_panel->setFrameOrigin(frame.topLeft());
  m_view->setGeometry(0, 0, int(frame.width()), int(frame.height()));
  updateShape();
}

void PoboSideTab::updateShape() {
  if (m_panel->translucent() || m_shapePending) return;
  // Once per turn of the event loop, after the layout has settled.
  m_shapePending = true;
  QTimer::singleShot(0, this, [this] {
    m_shapePending = false;
    renderShape();
  });
}

void PoboSideTab::renderShape() {
  QImage rendered(m_view->size(), QImage::Format_ARGB32_Premultiplied);
  rendered.fill(Qt::transparent);
  m_view->render(&rendered, QPoint(), QRegion(), QWidget::DrawChildren);
  m_panel->setShapeFromAlpha(rendered);
}

void PoboSideTab::setPhase(PoboSideTabPhase phase, bool animate) {
  const PoboSideTabPhase old = m_model->phase();
  const bool opening = phase == PoboSideTabPhase::open && old != PoboSideTabPhase::open;
  const bool folding = phase != PoboSideTabPhase::open && old == PoboSideTabPhase::open;
  if (opening) {
    m_pointer.entered = false;
    m_pointer.openedAt = world().desktop.now();
    m_model->setSearch(QString());
    world().library.refresh();
    m_model->loadRecents();
    if (m_recentsWatch) {
      m_recentsWatch->stop();
      m_recentsWatch->deleteLater();
    }
    m_recentsWatch = new PoboObservation([this] { m_model->loadRecents(); }, this);
    m_libraryWatch = world().library.watchContent(m_recentsWatch, [watch = m_recentsWatch] { watch->changed(); });
  }
  if (folding) {
    disconnect(m_libraryWatch);
    if (m_recentsWatch) {
      m_recentsWatch->stop();
      m_recentsWatch->deleteLater();
      m_recentsWatch = nullptr;
    }
    m_panel->setTakesKey(false);
    if (QApplication::activeWindow() == m_panel) m_panel->clearFocus();
  }
  m_model->setPoboOn(m_hasPet());
  m_model->setPhase(phase);
  m_pointer.openedAway = openedAway;
  if (phase == PoboSideTabPhase::open) m_panel->setTakesKey(true);
  if (opening != folding) Q_EMIT panelChanged(phase == PoboSideTabPhase::open);
  replace();
  m_view->showPhase(animate && !world().desktop.reducedMotion());
  applyVisibility();
}

void PoboSideTab::applyVisibility() {
  const bool show = !m_suspended && (m_model->phase() == PoboSideTabPhase::open || !m_hasPet());
  if (show && !m_panel->isVisible()) {
    m_panel->orderFront();
    replace();
  } else if (!show && m_panel->isVisible()) {
    m_panel->orderOut();
  }
}

void PoboSideTab::checkFullScreen() {
  const bool full = world().desktop.fullScreenApp(PoboScreens::rightMost());
  if (full == m_suspended) return;
  m_suspended = full;
  if (full && m_model->phase() != PoboSideTabPhase::rest) setPhase(PoboSideTabPhase::rest, true);
  applyVisibility();
}

void PoboSideTab::tick() {
  const PoboEnvironment &environment = world();
  const double now = environment.desktop.now();
  if (now - m_lastCheck >= 1.0) {
    m_lastCheck = now;
    checkFullScreen();
  }
  applyVisibility();
  if (m_suspended || !m_panel->isVisible()) return;
  m_pointer.openedAway = openedAway;
  SideTabPointerInput input;
  input.phase = m_model->phase();
  input.now = now;
  input.pointer = environment.desktop.pointer();
  input.frame = m_panel->frame();
  input.leftButton = environment.desktop.leftButtonDown();
  input.countdownRunning = environment.work.countdownRunning();
  input.captureToolRunning = [work = &environment.work] { return work->captureToolRunning(); };
  input.pinned = m_model->pinned();
  input.isKeyWindow = m_panel->isActiveWindow();
  input.dropTargeted = m_model->dropTargeted();
  const std::optional<PoboSideTabPhase> next = SideTabPointer::tick(m_pointer, input);
  openedAway = m_pointer.openedAway;
  if (next) setPhase(*next, true);
}

void PoboSideTab::leave(std::function<void()> action) {
  const bool wasPinned = m_model->pinned();
  if (!wasPinned) setPhase(PoboSideTabPhase::rest, true);
  // The next window opens once the fold has had its time.
  QTimer::singleShot(wasPinned ? 120 : 200, qApp, std::move(action));
}

void PoboSideTab::openAndFocus() {
  if (m_suspended) return;
  openedAway = true;
  if (m_model->phase() != PoboSideTabPhase::open) setPhase(PoboSideTabPhase::open, true);
  m_panel->setTakesKey(true);
  m_panel->orderFront();
  m_panel->activateWindow();
  m_model->requestSearchFocus();
}
