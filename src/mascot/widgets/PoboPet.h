#pragma once

#include "mascot/PetLook.h"
#include "mascot/PetState.h"
#include "mascot/widgets/PoboEnvironment.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class PoboBubble;
class PoboChip;
class PoboObservation;
class PoboPanel;
class PoboPetView;
class PoboSprites;
class PoboTimer;
class QScreen;
class UserDefaults;

// The mascot window: a small borderless panel docked on the right edge of the
// right-most screen or standing where the user dragged it. It breathes,
// blinks, looks after the pointer, hops, gives tips, dozes when the user is
// idle, steps aside for full-screen applications and the side panel, follows
// recordings, exports and the library's reading in its chip, speaks in its
// balloon and opens the side panel. The mascot host makes at most one while
// "poboEnabled" is on and begins, reconfigures and ends it; the pet reads the
// world and the sprites the host hands it, both of which outlive it, and
// asks for the side panel through its signals.
// GUI thread only.
class PoboPet final : public QObject {
  Q_OBJECT
public:
  PoboPet(const PoboEnvironment &environment, PoboSprites &sprites);
  ~PoboPet() override;

  // Shows the new pet; applies changed settings; fades it out, after which it deletes itself.
  void begin();
  void reconfigure();
  void end();

  // The window size for the size setting.
  [[nodiscard]] QSizeF stage() const;
  [[nodiscard]] PetState state() const;
  [[nodiscard]] bool calm() const;
  [[nodiscard]] const PetLook &look() const { return m_look; }
  [[nodiscard]] PoboPanel *panel() const { return m_panel; }
  [[nodiscard]] PoboPetView *view() const { return m_view; }
  [[nodiscard]] PoboBubble *bubble() const { return m_bubble; }
  [[nodiscard]] PoboChip *chip() const { return m_chip; }

  void refresh();
  void react(const PetLook &look, double seconds, bool hop);
  void endReaction();
  void speak(const QString &title, const std::optional<QString> &detail, PoboDot dot, double seconds);
  void wake();
  void fallAsleep(bool immediately);
  void popOut();
  void scheduleDockBack();
  void dockBack();
  void placeHome(bool animate);
  void slide(QPointF target, int milliseconds);
  [[nodiscard]] QPointF origin(const QScreen *screen) const;
  [[nodiscard]] QScreen *homeScreen() const;
  void updateAway();
  void ensureOverlays();
  void overlays();

  // The idle tick (every 0.5 s) and the edge-zone tick (every 0.08 s).
  void tickLife();
  void zoneTick();

  // Pointer and drops, from the view.
  void mouseEntered();
  void mouseExited();
  void mousePressed(QPointF globalPosition);
  void mouseDragged(QPointF globalPosition);
  void mouseUp();
  void rightClicked(QPoint globalPosition);
  [[nodiscard]] bool dragEntered(const QList<QUrl> &images);
  void dragExited();
  void dropped(const QList<QUrl> &images);
  // The side tab opened or folded its panel.
  void panelChanged(bool open);
  // The recording state changed; also run on every life tick.
  void syncRecording();

  // State the notices and the side tab read and write.
  bool asleep = false;
  bool popped = false;
  bool away = false;
  bool suspended = false;
  bool panelOpen = false;
  bool hiddenForPanel = false;
  bool hover = false;
  bool dragging = false;
  bool dragOver = false;
  bool recording = false;
  bool paused = false;
  bool indexing = false;
  bool jogging = false;
  bool breathing = false;
  bool blink = false;
  int lookDir = 0;
  double lastTouch = 0;
  std::optional<PetLook> reaction;
  std::optional<QString> task;
  PoboTimer *reactTimer = nullptr;

  // "m:ss" of whole seconds, never negative.
  [[nodiscard]] static QString clock(double seconds);

Q_SIGNALS:
  // The look shown changed (tests and the side tab watch it).
  void lookChanged();
  // The pet came, went, moved or hid: the side tab checks whether it shows.
  void presenceChanged();
  // A click on the pet opens the side panel, or folds the open one.
  void panelOpenRequested();
  void panelCloseRequested();
  // The menu's "Open Side Panel": the panel with the focus in its search field.
  void panelWithSearchRequested();

private:
  [[nodiscard]] const PoboEnvironment &world() const { return m_world; }
  void applyPicture();
  void updateMotion();
  void updateChip();
  void syncLook();
  void lookAtPointer();
  void blinkNow();
  void hopNow();
  void tipNow();
  void introduce();
  void hoverWave();
  void openPanel();
  void beginDrag();
  void endDrag();
  void pollExport();
  void startTask(const QString &identifier, const QString &label);
  void indexProgress();
  void showMenu(std::optional<QPoint> at);
  [[nodiscard]] QRectF edgeZone() const;
  [[nodiscard]] bool docked() const;
  [[nodiscard]] bool reduceMotion() const;
  [[nodiscard]] double now() const;
  [[nodiscard]] UserDefaults &defaults() const;
  void fadePanel(double alpha, double seconds);

  const PoboEnvironment &m_world;
  PoboSprites &m_sprites;
  // end() was called: the pet is on its way out.
  bool m_ended = false;
  PoboPanel *m_panel;
  PoboPetView *m_view;
  PetLook m_look{QStringLiteral("normal"), PoboDot::green, 0};
  PoboBubble *m_bubble = nullptr;
  PoboChip *m_chip = nullptr;

  bool m_breathAsleep = false;
  bool m_inZone = false;
  bool m_waved = false;
  double m_zoneSince = 0;
  double m_zoneStill = 0;
  QPointF m_zoneCursor;
  QString m_taskLabel;
  double m_taskProgress = 0;
  int m_indexLeft = 0;
  double m_recordedTime = 0;
  bool m_savingPlace = false;
  bool m_panelReleased = false;
  // A doze started by the life tick and not yet decided; the tick starts no
  // other while it runs, so that its check can find the pet calm.
  bool m_dozing = false;

  PoboTimer *m_life;
  PoboTimer *m_lookTimer;
  PoboTimer *m_blinker;
  PoboTimer *m_hopper;
  PoboTimer *m_tipper;
  PoboTimer *m_waveTimer;
  PoboTimer *m_zoneTimer;
  PoboTimer *m_backTimer;
  PoboTimer *m_tween = nullptr;

  bool m_down = false;
  bool m_moved = false;
  QPointF m_grab;
  QPointF m_lastPoint;
  QPointF m_grabOrigin;
  double m_lastTick = 0;
  QRectF m_dragScreens;
  QPointer<QScreen> m_dragEdge;

  PoboObservation *m_recordingWatch = nullptr;
  PoboObservation *m_indexWatch = nullptr;
  QMetaObject::Connection m_screensWatch;
  QList<QMetaObject::Connection> m_screenGeometryWatches;
};
