#include "PoboPet.h"

#include "mascot/PetMotion.h"
#include "mascot/PoboEditors.h"
#include "mascot/widgets/PoboCommands.h"
#include "mascot/widgets/PoboDesktop.h"
#include "mascot/widgets/PoboRecording.h"
#include "mascot/widgets/PoboWork.h"
#include "mascot/PetPlacement.h"
#include "mascot/PetRules.h"
#include "mascot/PoboObservation.h"
#include "mascot/PoboPoses.h"
#include "mascot/PoboPreferences.h"
#include "mascot/PoboSprites.h"
#include "mascot/PoboTimer.h"
#include "mascot/widgets/PoboBubble.h"
#include "mascot/widgets/PoboChip.h"
#include "mascot/widgets/PoboPanel.h"
#include "mascot/widgets/PoboPetView.h"
#include "mascot/widgets/PoboScreens.h"
#include "platform/AppWindowSharing.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

QString petText(const char *text) { return QCoreApplication::translate("PoboPet", text); }

constexpr double kDragThreshold = 5;

}  // namespace

double PoboPet::now() const { return world().desktop.now(); }

UserDefaults &PoboPet::defaults() const { return world().defaults; }

bool PoboPet::reduceMotion() const { return world().desktop.reducedMotion(); }

bool PoboPet::docked() const { return PoboPreferences::docked(defaults()); }

QString PoboPet::clock(double seconds) {
  const qint64 whole = std::isfinite(seconds) ? std::max<qint64>(0, qint64(seconds)) : 0;
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// Creation: every timer made, none started.
PoboPet::PoboPet(const PoboEnvironment &environment, PoboSprites &sprites)
    : m_world(environment), m_sprites(sprites), m_panel(new PoboPanel(QSize(120, 120), PoboPanel::Mouse::receives)),
      m_view(new PoboPetView(m_panel)),
      m_life(new PoboTimer(0.5, true, [this] { tickLife(); }, this)),
      m_lookTimer(new PoboTimer(0.12, true, [this] { lookAtPointer(); }, this)),
      m_blinker(new PoboTimer(3.0, false, [this] { blinkNow(); }, this)),
      m_hopper(new PoboTimer(20, false, [this] { hopNow(); }, this)),
      m_tipper(new PoboTimer(3600, true, [this] { tipNow(); }, this)),
      m_waveTimer(new PoboTimer(0.35, false, [this] { hoverWave(); }, this)),
      m_zoneTimer(new PoboTimer(0.08, true, [this] { zoneTick(); }, this)),
      m_backTimer(new PoboTimer(1.4, false, [this] { dockBack(); }, this)) {
  reactTimer = new PoboTimer(1.0, false, [this] { endReaction(); }, this);
  lastTouch = now();
  m_panel->setObjectName(QStringLiteral("PoboPet"));
  m_panel->setWindowTitle(QStringLiteral("Pobo"));
  connect(m_view, &PoboPetView::pointerEntered, this, &PoboPet::mouseEntered);
  connect(m_view, &PoboPetView::pointerExited, this, &PoboPet::mouseExited);
  connect(m_view, &PoboPetView::pressed, this, &PoboPet::mousePressed);
  connect(m_view, &PoboPetView::draggedTo, this, &PoboPet::mouseDragged);
  connect(m_view, &PoboPetView::released, this, &PoboPet::mouseUp);
  connect(m_view, &PoboPetView::menuRequested, this, &PoboPet::rightClicked);
  connect(m_view, &PoboPetView::imagesEntered, this, [this](const QList<QUrl> &images) { (void)dragEntered(images); });
  connect(m_view, &PoboPetView::imagesLeft, this, &PoboPet::dragExited);
  connect(m_view, &PoboPetView::imagesDropped, this, &PoboPet::dropped);
  m_view->clock = [this] { return world().desktop.now(); };
  m_panel->setContentSize(stage().toSize());
  m_view->layoutStage(stage());
}

PoboPet::~PoboPet() {
  delete m_bubble;
  delete m_chip;
  if (!m_panelReleased) delete m_panel;
}

QSizeF PoboPet::stage() const {
  return PoboPreferences::stageSize(
      PoboPreferences::characterSize(defaults().string(PoboPreferences::kSize).value_or(QString())));
}

void PoboPet::fadePanel(double alpha, double seconds) { m_panel->fade(alpha, reduceMotion() ? 0 : seconds); }

void PoboPet::begin() {
  asleep = false;
  m_panel->setAlpha(0);
  m_panel->orderFront();
  placeHome(false);
  // refresh() draws the picture of the pet's first look.
  refresh();
  fadePanel(1, 0.25);
  m_life->start();
  m_zoneTimer->start();
  m_blinker->setInterval(world().desktop.random(2.8, 6.5));
  m_blinker->start();
  m_hopper->setInterval(world().desktop.random(14, 28));
  m_hopper->start();
  if (defaults().boolValue(PoboPreferences::kTips)) m_tipper->start();
  m_recordingWatch = new PoboObservation([this] { syncRecording(); }, this);
  world().recording.watchRecording(*m_recordingWatch);
  syncRecording();
  m_indexWatch = new PoboObservation([this] { indexProgress(); }, this);
  world().work.watchReadingCount(*m_indexWatch);
  indexProgress();
  auto watchScreens = [this] {
    for (const QMetaObject::Connection &connection : std::as_const(m_screenGeometryWatches)) disconnect(connection);
    m_screenGeometryWatches.clear();
    for (QScreen *screen : QGuiApplication::screens())
      m_screenGeometryWatches << connect(screen, &QScreen::availableGeometryChanged, this, [this] { placeHome(false); });
    placeHome(false);
  };
  m_screensWatch = connect(qGuiApp, &QGuiApplication::screenAdded, this, watchScreens);
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, [watchScreens](QScreen *) { QTimer::singleShot(0, watchScreens); });
  watchScreens();
  Q_EMIT presenceChanged();
  if (!defaults().boolValue(PoboPreferences::kIntroduced)) {
    defaults().setBool(PoboPreferences::kIntroduced, true);
    introduce();
  }
}

void PoboPet::end() {
  for (PoboTimer *timer : {m_life, m_lookTimer, reactTimer, m_blinker, m_hopper, m_tipper, m_waveTimer, m_zoneTimer, m_backTimer})
    timer->stop();
  if (m_tween) m_tween->stop();
  m_recordingWatch->stop();
  m_indexWatch->stop();
  disconnect(m_screensWatch);
  QObject::disconnect(qGuiApp, nullptr, this, nullptr);
  for (const QMetaObject::Connection &connection : std::as_const(m_screenGeometryWatches)) disconnect(connection);
  if (m_bubble) m_bubble->close();
  if (m_chip) m_chip->close();
  // The window fades and goes 0.22 s later; the pet itself goes with it.
  fadePanel(0, 0.2);
  QTimer::singleShot(220, m_panel, [panel = m_panel] {
    panel->orderOut();
    panel->deleteLater();
  });
  m_panelReleased = true;
  m_ended = true;
  Q_EMIT presenceChanged();
  deleteLater();
}

void PoboPet::reconfigure() {
  if (m_savingPlace) return;
  m_panel->setContentSize(stage().toSize());
  m_view->layoutStage(stage());
  placeHome(false);
  applyPicture();
  refresh();
  if (defaults().boolValue(PoboPreferences::kTips)) {
    if (!m_tipper->isRunning()) m_tipper->start();
  } else {
    m_tipper->stop();
  }
  if (!defaults().boolValue(PoboPreferences::kSleep) && asleep) wake();
  if (!defaults().boolValue(PoboPreferences::kLook) && lookDir != 0) {
    lookDir = 0;
    refresh();
  }
  Q_EMIT presenceChanged();
}

QScreen *PoboPet::homeScreen() const {
  if (docked()) return PoboScreens::rightMost();
  QScreen *screen = PoboScreens::withIdentity(defaults().string(PoboPreferences::kDisplay).value_or(QString()));
  return screen ? screen : PoboScreens::rightMost();
}

QPointF PoboPet::origin(const QScreen *screen) const {
  if (!screen) return {};
  const QRectF frame(screen->geometry());
  const QRectF visible(screen->availableGeometry());
  if (docked())
    return PetPlacement::dockedOrigin(frame, visible, stage(), defaults().doubleValue(PoboPreferences::kDockY), popped);
  return PetPlacement::freeOrigin(visible, stage(), defaults().doubleValue(PoboPreferences::kX),
                                  defaults().doubleValue(PoboPreferences::kY));
}

void PoboPet::placeHome(bool animate) {
  if (away) return;
  const QPointF target = origin(homeScreen());
  if (animate) {
    slide(target, 400);
    return;
  }
  if (m_tween) m_tween->stop();
  m_panel->setFrameOrigin(target);
  overlays();
}

void PoboPet::slide(QPointF target, int milliseconds) {
  if (m_tween) m_tween->stop();
  const QPointF start = m_panel->frame().topLeft();
  if (reduceMotion() || milliseconds <= 0 || (target - start).manhattanLength() < 0.5) {
    m_panel->setFrameOrigin(target);
    overlays();
    return;
  }
  const double startedAt = now();
  if (m_tween) m_tween->deleteLater();
  // A newer slide stops and replaces this timer, so m_tween is always the
  // timer whose action runs.
  m_tween = new PoboTimer(1.0 / PetMotion::kSlideFps, true, [this, start, target, startedAt, milliseconds] {
    const double t = std::min((now() - startedAt) * 1000.0 / milliseconds, 1.0);
    m_panel->setFrameOrigin(start + (target - start) * PetMotion::slideEase(t));
    overlays();
    if (t >= 1) m_tween->stop();
  }, this);
  m_tween->start();
}

PetState PoboPet::state() const {
  PetState result;
  result.recording = recording;
  result.paused = paused;
  result.task = task;
  result.indexing = indexing;
  result.asleep = asleep;
  result.docked = docked();
  result.popped = popped;
  result.lookDir = lookDir;
  result.blink = blink;
  const QRectF frame = m_panel->frame();
  const QScreen *screen = PoboScreens::containing(frame.center());
  result.inward = screen && frame.center().x() > QRectF(screen->geometry()).center().x() ? -1 : 1;
  return result;
}

void PoboPet::refresh() {
  const PetLook next = reaction ? *reaction : PetRules::base(state());
  const bool changed = next != m_look;
  m_look = next;
  applyPicture();
  updateMotion();
  updateChip();
  overlays();
  if (changed) Q_EMIT lookChanged();
}

void PoboPet::applyPicture() {
  const QImage image = m_sprites.image(m_look.pose, m_look.dot, true);
  if (image.isNull()) return;
  int flip = 1;
  if (const std::optional<PoboPose> pose = PoboPoses::info(m_look.pose); pose && pose->look != 0 && m_look.face != 0)
    flip = pose->look == m_look.face ? 1 : -1;
  const double characterSize =
      PoboPreferences::characterSize(defaults().string(PoboPreferences::kSize).value_or(QString()));
  m_view->setPicture(image, characterSize / 145.0, flip);
}

void PoboPet::updateMotion() {
  const bool reduced = reduceMotion();
  const bool jog = recording && !paused && !reaction && !reduced && !dragging;
  bool breath = !(dragging || suspended || jog || (docked() && !popped));
  if (reduced) breath = false;
  if (breath != breathing || (breath && asleep != m_breathAsleep)) {
    breathing = breath;
    m_breathAsleep = asleep;
    m_view->breathe(breath, asleep ? 2.6 : 1.7);
  }
  if (jog != jogging) {
    jogging = jog;
    m_view->jog(jog, stage().height() * 0.04);
  }
}

bool PoboPet::calm() const {
  return !asleep && !recording && !task && !indexing && !reaction && !dragging && !(m_bubble && m_bubble->isShown()) &&
         !away && !dragOver;
}

void PoboPet::react(const PetLook &look, double seconds, bool hop) {
  reactTimer->stop();
  reaction = look;
  refresh();
  if (hop && !reduceMotion()) m_view->hop(stage().height() * 0.15, !jogging);
  reactTimer->setInterval(seconds);
  reactTimer->start();
}

void PoboPet::endReaction() {
  reactTimer->stop();
  reaction.reset();
  refresh();
  scheduleDockBack();
}

void PoboPet::speak(const QString &title, const std::optional<QString> &detail, PoboDot dot, double seconds) {
  if (away) return;
  ensureOverlays();
  m_bubble->say(title, detail, dot, seconds);
  overlays();
}

void PoboPet::wake() {
  asleep = false;
  m_dozing = false;
  react(PetLook{QStringLiteral("surpreso"), PoboDot::green, 0}, 0.6, false);
}

void PoboPet::fallAsleep(bool immediately) {
  if (asleep) return;
  if (immediately) {
    m_dozing = false;
    reactTimer->stop();
    reaction.reset();
    asleep = true;
    refresh();
    return;
  }
  if (m_dozing) return;
  m_dozing = true;
  react(PetLook{QStringLiteral("piscando"), PoboDot::green, 0}, 0.38, false);
  QPointer<PoboPet> self(this);
  QTimer::singleShot(800, this, [self] {
    if (!self || !self->m_dozing) return;
    self->m_dozing = false;
    if (self->calm() && !self->hover && self->defaults().boolValue(PoboPreferences::kSleep) &&
        self->now() - self->lastTouch > 300) {
      self->asleep = true;
      self->refresh();
    }
  });
}

void PoboPet::popOut() {
  lastTouch = now();
  if (asleep) wake();
  if (!docked() || popped || suspended) return;
  popped = true;
  if (!away) slide(origin(homeScreen()), 400);
  refresh();
  Q_EMIT presenceChanged();
}

void PoboPet::scheduleDockBack() {
  m_backTimer->stop();
  if (docked() && popped) m_backTimer->start();
}

void PoboPet::dockBack() {
  m_backTimer->stop();
  const bool heldOut = hover || panelOpen || dragOver || reaction || (m_bubble && m_bubble->isShown()) || dragging ||
                       recording || task || indexing;
  if (heldOut) {
    m_backTimer->start();
    return;
  }
  popped = false;
  if (!away) slide(origin(homeScreen()), 400);
  refresh();
  Q_EMIT presenceChanged();
}

void PoboPet::tickLife() {
  const bool full = world().desktop.fullScreenApp(homeScreen());
  if (full != suspended) {
    suspended = full;
    updateAway();
  }
  if (away) return;
  syncRecording();
  pollExport();
  if (defaults().boolValue(PoboPreferences::kSleep) && calm() && !hover && !panelOpen && now() - lastTouch > 300)
    fallAsleep(false);
  syncLook();
}

void PoboPet::syncLook() {
  const bool allowed =
      defaults().boolValue(PoboPreferences::kLook) && calm() && !hover && (!docked() || popped) && !away;
  if (allowed) {
    if (!m_lookTimer->isRunning()) m_lookTimer->start();
  } else {
    m_lookTimer->stop();
  }
}

void PoboPet::lookAtPointer() {
  int direction = 0;
  if (defaults().boolValue(PoboPreferences::kLook) && calm() && !hover && (!docked() || popped)) {
    const QPointF d = world().desktop.pointer() - m_panel->frame().center();
    if (std::hypot(d.x(), d.y()) < 300 && std::abs(d.x()) > 40) direction = d.x() > 0 ? 1 : -1;
  }
  if (direction != lookDir) {
    lookDir = direction;
    refresh();
  }
}

void PoboPet::blinkNow() {
  m_blinker->stop();
  if (calm() && !hover && lookDir == 0 && (!docked() || popped)) {
    blink = true;
    refresh();
    QPointer<PoboPet> self(this);
    QTimer::singleShot(130, this, [self] {
      if (!self) return;
      self->blink = false;
      self->refresh();
    });
  }
  m_blinker->setInterval(world().desktop.random(2.8, 6.5));
  m_blinker->start();
}

void PoboPet::hopNow() {
  m_hopper->stop();
  if (calm() && !hover && lookDir == 0 && (!docked() || popped) && !reduceMotion())
    m_view->hop(stage().height() * 0.15, !jogging);
  m_hopper->setInterval(world().desktop.random(14, 28));
  m_hopper->start();
}

void PoboPet::tipNow() {
  if (!defaults().boolValue(PoboPreferences::kTips) || !calm() || hover || panelOpen) return;
  const QStringList tips = PetRules::tips(world().commands.textShortcutLabel(), world().commands.panelShortcutLabel());
  popOut();
  react(PetLook{QStringLiteral("ideia"), PoboDot::green, 0}, 3.2, true);
  std::optional<QString> tip;
  if (!tips.isEmpty()) tip = tips[qsizetype(std::min<double>(tips.size() - 1, world().desktop.random(0, tips.size())))];
  speak(petText("A tip."), tip, PoboDot::green, 5.0);
}

void PoboPet::introduce() {
  QPointer<PoboPet> self(this);
  QTimer::singleShot(1200, this, [self] {
    if (!self || self->m_ended) return;
    self->popOut();
    self->react(PetLook{QStringLiteral("acenando"), PoboDot::green, 0}, 1.8, true);
    self->speak(petText("I live here."), petText("Rest the mouse on me and I open the panel."), PoboDot::green, 4.0);
  });
}

void PoboPet::updateAway() {
  const bool shouldBeAway = suspended || hiddenForPanel;
  if (shouldBeAway == away) return;
  away = shouldBeAway;
  if (away) {
    m_inZone = false;
    hover = false;
    if (m_bubble) m_bubble->disappear();
    if (m_chip) m_chip->disappear();
    m_panel->orderOut();
  } else {
    m_panel->setAlpha(1);
    m_panel->orderFront();
    placeHome(false);
    refresh();
  }
  Q_EMIT presenceChanged();
}

void PoboPet::ensureOverlays() {
  if (!m_bubble) {
    m_bubble = new PoboBubble;
    QPointer<PoboPet> self(this);
    m_bubble->onGone = [self] {
      if (!self) return;
      self->refresh();
      self->scheduleDockBack();
    };
  }
  if (!m_chip) m_chip = new PoboChip;
}

void PoboPet::overlays() {
  if (!m_panel->isVisible() || (!m_bubble && !m_chip)) return;
  const QRectF frame = m_panel->frame();
  const QScreen *screen = PoboScreens::containing(frame.center());
  const PoboPlacement placement{frame, frame.bottom() - m_view->pictureSize().height(),
                                screen ? QRectF(screen->availableGeometry()) : frame};
  if (m_bubble && m_bubble->isShown()) m_bubble->follow(placement);
  if (m_chip && m_chip->isShown()) m_chip->follow(placement);
}

void PoboPet::updateChip() {
  QString text;
  PoboDot dot = PoboDot::green;
  std::optional<double> progress;
  if (recording) {
    text = (paused ? petText("Paused %1") : petText("Recording %1")).arg(clock(m_recordedTime));
    dot = paused ? PoboDot::gray : PoboDot::red;
  } else if (task) {
    text = m_taskLabel + QStringLiteral(" ") + QString::number(std::llround(m_taskProgress * 100)) + QStringLiteral("%");
    progress = m_taskProgress;
  } else if (indexing) {
    text = petText("Reading the text in the images\u2026 %1 to go").arg(m_indexLeft);
  }
  if (text.isEmpty() || suspended || away) {
    if (m_chip) m_chip->disappear();
    return;
  }
  ensureOverlays();
  m_chip->set(text, dot, progress);
  m_chip->appear();
  overlays();
}

// The pet's answers to the user and to the rest of the application: clicks,
// drags and docking, the hover wave and the edge zone, the context menu, file
// drops, and the reactions to recordings, exports and the library's reading.

void PoboPet::mousePressed(QPointF globalPosition) {
  m_grab = globalPosition;
  m_lastPoint = globalPosition;
  m_grabOrigin = m_panel->frame().topLeft();
  m_down = true;
  m_moved = false;
}

void PoboPet::mouseDragged(QPointF globalPosition) {
  if (!m_down) return;
  const QPointF delta = globalPosition - m_grab;
  if (!m_moved) {
    if (std::hypot(delta.x(), delta.y()) < kDragThreshold) return;
    m_moved = true;
    beginDrag();
  }
  const QSizeF size = stage();
  const QScreen *edge = m_dragEdge ? m_dragEdge.data() : PoboScreens::rightMost();
  const QScreen *under = PoboScreens::containing(globalPosition);
  const QRectF pointerVisible = under ? QRectF(under->availableGeometry()) : m_dragScreens;
  const QPointF target =
      PetPlacement::dragStep(m_grabOrigin, delta, m_dragScreens, edge ? QRectF(edge->geometry()) : m_dragScreens,
                             pointerVisible, size);
  m_panel->setFrameOrigin(target);
  overlays();
  const double tick = now();
  const double speed =
      (globalPosition.x() - m_lastPoint.x()) / std::max((tick - m_lastTick) * 1000.0, 0.001) * 16 * 1.4;
  m_lastPoint = globalPosition;
  m_lastTick = tick;
  m_view->setDragTilt(PetPlacement::dragTiltDegrees(speed));
}

void PoboPet::mouseUp() {
  if (!m_down) return;
  m_down = false;
  if (m_moved) {
    endDrag();
    return;
  }
  lastTouch = now();
  if (asleep) wake();
  if (!panelOpen) {
    openPanel();
  } else {
    Q_EMIT panelCloseRequested();
  }
}

void PoboPet::beginDrag() {
  dragging = true;
  m_dragScreens = QRectF();
  for (const QScreen *screen : QGuiApplication::screens()) m_dragScreens |= QRectF(screen->geometry());
  m_dragEdge = PoboScreens::rightMost();
  if (m_tween) m_tween->stop();
  m_waveTimer->stop();
  m_inZone = false;
  hover = false;
  m_backTimer->stop();
  reactTimer->stop();
  lastTouch = now();
  if (asleep) wake();
  popped = true;
  reaction = PetLook{QStringLiteral("surpreso"), PoboDot::green, 0};
  if (m_bubble) m_bubble->disappear();
  m_lastTick = now();
  refresh();
}

void PoboPet::endDrag() {
  dragging = false;
  m_view->setDragTilt(std::nullopt);
  reaction.reset();
  const QRectF frame = m_panel->frame();
  const QScreen *edge = PoboScreens::rightMost();
  const QScreen *here = PoboScreens::containing(frame.center());
  m_savingPlace = true;
  UserDefaults &store = defaults();
  if (edge && PetPlacement::releasesDocked(frame, QRectF(edge->geometry()), store.boolValue(PoboPreferences::kSideTab))) {
    store.setBool(PoboPreferences::kDocked, true);
    store.setDouble(PoboPreferences::kDockY, PetPlacement::dockFraction(frame, QRectF(edge->availableGeometry())));
  } else {
    const QRectF visible = here ? QRectF(here->availableGeometry()) : frame;
    const QPointF fractions = PetPlacement::freeFractions(frame, visible);
    store.setBool(PoboPreferences::kDocked, false);
    store.setString(PoboPreferences::kDisplay, PoboScreens::identity(here));
    store.setDouble(PoboPreferences::kX, fractions.x());
    store.setDouble(PoboPreferences::kY, fractions.y());
  }
  popped = false;
  m_savingPlace = false;
  if (!away) slide(origin(homeScreen()), 400);
  refresh();
  if (!reduceMotion()) m_view->land();
  react(PetLook{QStringLiteral("feliz"), PoboDot::green, 0}, 0.9, false);
  Q_EMIT presenceChanged();
}

void PoboPet::mouseEntered() {
  if (docked() || dragging) return;
  hover = true;
  m_backTimer->stop();
  m_waveTimer->start();
}

void PoboPet::mouseExited() {
  if (docked() || dragging) return;
  hover = false;
  m_waveTimer->stop();
  scheduleDockBack();
}

void PoboPet::hoverWave() {
  m_waveTimer->stop();
  if (!hover || dragging || docked()) return;
  if (asleep) {
    lastTouch = now();
    wake();
    return;
  }
  if (!calm()) return;
  react(PetLook{QStringLiteral("acenando"), PoboDot::green, 0}, 1.5, false);
}

QRectF PoboPet::edgeZone() const {
  const QScreen *screen = PoboScreens::rightMost();
  if (!screen) return {};
  return PetPlacement::edgeZone(QRectF(screen->geometry()), QRectF(screen->availableGeometry()), stage(),
                                defaults().doubleValue(PoboPreferences::kDockY));
}

void PoboPet::zoneTick() {
  if (!docked() || dragging || away || panelOpen || dragOver) {
    if (m_inZone) {
      m_inZone = false;
      hover = false;
      m_waved = false;
      scheduleDockBack();
    }
    return;
  }
  const QPointF pointer = world().desktop.pointer();
  const double tick = now();
  const QRectF zone = edgeZone();
  const bool inside = zone.contains(pointer);
  if (inside && !m_inZone) {
    if (world().desktop.leftButtonDown() || world().work.countdownRunning() || world().work.captureToolRunning()) return;
    m_inZone = true;
    hover = true;
    m_waved = false;
    m_zoneSince = m_zoneStill = tick;
    m_zoneCursor = pointer;
    m_backTimer->stop();
    lastTouch = tick;
    if (asleep) wake();
  } else if (!inside && m_inZone) {
    m_inZone = false;
    hover = false;
    m_waved = false;
    scheduleDockBack();
    return;
  }
  if (!m_inZone) return;
  if (std::abs(pointer.x() - m_zoneCursor.x()) > 6 || std::abs(pointer.y() - m_zoneCursor.y()) > 6) {
    m_zoneCursor = pointer;
    m_zoneStill = tick;
  }
  if (!m_waved && tick - m_zoneSince > 0.35) {
    m_waved = true;
    popOut();
    react(PetLook{QStringLiteral("acenando"), PoboDot::green, 0}, 1.6, false);
    speak(petText("Open Glimmora"), std::nullopt, PoboDot::green, 1.8);
  } else if (m_waved && tick - m_zoneSince > 1.1 && tick - m_zoneStill > 0.9) {
    m_inZone = false;
    hover = false;
    openPanel();
  }
}

void PoboPet::openPanel() {
  lastTouch = now();
  if (asleep) wake();
  if (!defaults().boolValue(PoboPreferences::kSideTab)) {
    showMenu(std::nullopt);
    return;
  }
  Q_EMIT panelOpenRequested();
}

void PoboPet::panelChanged(bool open) {
  panelOpen = open;
  if (open) {
    m_backTimer->stop();
    m_waveTimer->stop();
    m_inZone = false;
    hover = false;
    const QScreen *edge = PoboScreens::rightMost();
    hiddenForPanel = edge && m_panel->frame().right() > QRectF(edge->geometry()).right() - 380;
    updateAway();
  } else {
    hiddenForPanel = false;
    updateAway();
    updateChip();
    scheduleDockBack();
  }
}

void PoboPet::rightClicked(QPoint globalPosition) {
  lastTouch = now();
  if (asleep) wake();
  showMenu(globalPosition);
}

void PoboPet::showMenu(std::optional<QPoint> at) {
  auto *menu = new QMenu;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const PoboEnvironment &environment = world();
  PoboCommands *commands = &environment.commands;
  menu->addAction(petText("Capture Area"), [commands] { commands->captureArea(); });
  menu->addAction(petText("Capture Text"), [commands] { commands->captureText(); });
  menu->addAction(petText("Record Screen"), [commands] { commands->recordScreen(); });
  menu->addSeparator();
  QPointer<PoboPet> self(this);
  menu->addAction(petText("Open Side Panel"), [self] {
    if (self) Q_EMIT self->panelWithSearchRequested();
  });
  if (asleep) {
    menu->addAction(petText("Wake Pobo Up"), [self] {
      if (!self) return;
      self->lastTouch = self->now();
      self->wake();
    });
  } else {
    menu->addAction(petText("Put Pobo to Sleep"), [self] {
      if (self) self->fallAsleep(true);
    });
  }
  menu->addAction(petText("Hide Pobo"), [defaults = &environment.defaults] {
    defaults->setBool(PoboPreferences::kEnabled, false);
  });
  AppWindowSharing::markOwnWindow(menu);
  menu->popup(at.value_or(QCursor::pos()));
}

bool PoboPet::dragEntered(const QList<QUrl> &images) {
  if (images.isEmpty()) return false;
  dragOver = true;
  m_backTimer->stop();
  lastTouch = now();
  if (asleep) wake();
  react(PetLook{QStringLiteral("acenando"), PoboDot::green, 0}, 1.2, false);
  return true;
}

void PoboPet::dragExited() {
  dragOver = false;
  scheduleDockBack();
}

void PoboPet::dropped(const QList<QUrl> &images) {
  dragOver = false;
  if (images.isEmpty()) return;
  react(PetLook{QStringLiteral("documento"), PoboDot::green, 0}, 2.0, true);
  world().editors.openImages(images);
  const QString detail = images.size() == 1 ? QFileInfo(images.first().toLocalFile()).fileName()
                                            : petText("%1 images").arg(images.size());
  speak(petText("Opened the image."), detail, PoboDot::green, 3.2);
}

void PoboPet::syncRecording() {
  const bool on = world().recording.recordingOn();
  const bool isPaused = world().recording.recordingPaused();
  m_recordedTime = world().recording.recordedSeconds();
  if (on != recording) {
    recording = on;
    paused = isPaused;
    lastTouch = now();
    if (asleep) wake();
    if (on) {
      popOut();
      speak(petText("Recording."), petText("Stop it in the recording bar."), PoboDot::red, 3.2);
    } else {
      reaction.reset();
    }
    refresh();
    scheduleDockBack();
    return;
  }
  if (!on) return;
  if (isPaused != paused) {
    paused = isPaused;
    refresh();
  } else {
    updateChip();
  }
}

void PoboPet::pollExport() {
  const double progress = world().work.exportProgress();
  if (progress > 0 && progress < 1) {
    if (!task) startTask(QStringLiteral("export"), petText("Exporting the video"));
    m_taskProgress = progress;
    updateChip();
  } else if (task == QStringLiteral("export")) {
    task.reset();
    refresh();
    scheduleDockBack();
  }
}

void PoboPet::startTask(const QString &identifier, const QString &label) {
  lastTouch = now();
  if (asleep) wake();
  task = identifier;
  m_taskLabel = label;
  m_taskProgress = 0;
  popOut();
  refresh();
}

void PoboPet::indexProgress() {
  const int left = world().work.readingCount();
  const bool was = indexing;
  // Starts with three or more images waiting and ends only when none is left.
  indexing = was ? left > 0 : left > 2;
  m_indexLeft = left;
  if (indexing == was) {
    updateChip();
    return;
  }
  lastTouch = now();
  if (asleep) wake();
  const PetBalloons balloons = PoboPreferences::balloons(defaults());
  if (indexing) {
    popOut();
    if (!suspended && balloons == PetBalloons::all)
      speak(petText("Reading the images."), petText("You can keep using the computer."), PoboDot::green,
            2.6);
    refresh();
  } else {
    react(PetLook{QStringLiteral("checklist"), PoboDot::green, 0}, 2.4, true);
    if (!suspended && balloons != PetBalloons::none)
      speak(petText("Read the text in the images."), petText("Search finds what is inside them."),
            PoboDot::green, 4.2);
    refresh();
  }
}
