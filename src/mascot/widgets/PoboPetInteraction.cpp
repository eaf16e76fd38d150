// The pet's answers to the user and to the rest of the application: clicks,
// drags and docking, the hover wave and the edge zone, the context menu, file
// drops, and the reactions to recordings, exports and the library's reading.

#include "mascot/widgets/PoboPet.h"

#include "platform/AppWindowSharing.h"
#include "mascot/PetPlacement.h"
#include "mascot/PoboPreferences.h"
#include "mascot/PoboTimer.h"
#include "mascot/widgets/PoboBubble.h"
#include "mascot/widgets/PoboPanel.h"
#include "mascot/widgets/PoboPetView.h"
#include "mascot/widgets/PoboScreens.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <cmath>

namespace {

QString interactionText(const char *text) { return QCoreApplication::translate("PoboPet", text); }

constexpr double kDragThreshold = 5;

}  // namespace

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
  const QPointF pointer = world().pointer();
  const double tick = now();
  const QRectF zone = edgeZone();
  const bool inside = zone.contains(pointer);
  if (inside && !m_inZone) {
    if (world().leftButtonDown() || world().countdownRunning() || world().captureToolRunning()) return;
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
    speak(interactionText("Open Glimmora"), std::nullopt, PoboDot::green, 1.8);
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
  menu->addAction(interactionText("Capture Area"), [capture = environment.captureArea] {
    if (capture) capture();
  });
  menu->addAction(interactionText("Capture Text"), [capture = environment.captureText] {
    if (capture) capture();
  });
  menu->addAction(interactionText("Record Screen"), [record = environment.recordScreen] {
    if (record) record();
  });
  menu->addSeparator();
  QPointer<PoboPet> self(this);
  menu->addAction(interactionText("Open Side Panel"), [self] {
    if (self) Q_EMIT self->panelWithSearchRequested();
  });
  if (asleep) {
    menu->addAction(interactionText("Wake Pobo Up"), [self] {
      if (!self) return;
      self->lastTouch = self->now();
      self->wake();
    });
  } else {
    menu->addAction(interactionText("Put Pobo to Sleep"), [self] {
      if (self) self->fallAsleep(true);
    });
  }
  menu->addAction(interactionText("Hide Pobo"), [defaults = environment.defaults] {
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
  world().panel.openImages(images);
  const QString detail = images.size() == 1 ? QFileInfo(images.first().toLocalFile()).fileName()
                                            : interactionText("%1 images").arg(images.size());
  speak(interactionText("Opened the image."), detail, PoboDot::green, 3.2);
}

void PoboPet::syncRecording() {
  const bool on = world().recordingOn();
  const bool isPaused = world().recordingPaused();
  m_recordedTime = world().recordedSeconds();
  if (on != recording) {
    recording = on;
    paused = isPaused;
    lastTouch = now();
    if (asleep) wake();
    if (on) {
      popOut();
      speak(interactionText("Recording."), interactionText("Stop it in the recording bar."), PoboDot::red, 3.2);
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
  const double progress = world().exportProgress();
  if (progress > 0 && progress < 1) {
    if (!task) startTask(QStringLiteral("export"), interactionText("Exporting the video"));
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
  const int left = world().readingCount();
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
      speak(interactionText("Reading the images."), interactionText("You can keep using the computer."), PoboDot::green,
            2.6);
    refresh();
  } else {
    react(PetLook{QStringLiteral("checklist"), PoboDot::green, 0}, 2.4, true);
    if (!suspended && balloons != PetBalloons::none)
      speak(interactionText("Read the text in the images."), interactionText("Search finds what is inside them."),
            PoboDot::green, 4.2);
    refresh();
  }
}
