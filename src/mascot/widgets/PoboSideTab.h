#pragma once

#include "mascot/SideTabLayout.h"

#include <QObject>
#include <QPointer>

#include <functional>

struct PoboEnvironment;
class PoboObservation;
class PoboPanel;
class PoboSideTabModel;
class PoboSideTabView;
class PoboSprites;
class PoboTimer;
class QScreen;

// The way into the quick panel: one small window on the right edge of the
// right-most screen, a thin pill at rest, the "Open Glimmora" tab under the
// pointer, the quick panel when open. A tick every 0.06 s moves it between
// its phases by the pointer; it opens after the pointer rests 0.3 s on the
// tab and folds 0.5 s after the pointer left the panel. While the mascot
// exists the tab shows only when open; while another application is full
// screen there it hides. The mascot host makes exactly one while
// "poboSideTab" is on; the tab reads the world and the sprites the host hands
// it, both of which outlive it, asks `hasPet` whether the mascot exists and
// tells the mascot of its panel through panelChanged.
// GUI thread only.
class PoboSideTab final : public QObject {
  Q_OBJECT
public:
  PoboSideTab(const PoboEnvironment &environment, PoboSprites &sprites, std::function<bool()> hasPet);
  ~PoboSideTab() override;

  // Shows the new tab; hides it, after which it deletes itself.
  void begin();
  void end();
  // A click on the mascot: opens the panel unless the tab is suspended, or
  // folds the open panel and releases its pin.
  void openFromPet();
  void closeFromPet();
  // The mascot came, went, moved or hid: shows or hides the tab to match.
  void followPet();

  [[nodiscard]] PoboSideTabModel &model() const { return *m_model; }
  [[nodiscard]] PoboPanel *panel() const { return m_panel; }
  [[nodiscard]] PoboSideTabView *view() const { return m_view; }
  [[nodiscard]] bool suspended() const { return m_suspended; }

  // Opens the panel and moves the keyboard focus into its search field.
  void openAndFocus();
  // Shows or hides the window: it shows when not suspended and open, or
  // when no mascot exists.
  void applyVisibility();
  void setPhase(PoboSideTabPhase phase, bool animate);
  // Sizes and places the window for the phase.
  void replace();
  void tick();

  // Opened without the pointer on the tab: keeps the panel 8 s while the
  // pointer has not come near.
  bool openedAway = false;

Q_SIGNALS:
  // The panel opened or folded (or went with the tab while open).
  void panelChanged(bool open);

private:
  [[nodiscard]] const PoboEnvironment &world() const { return m_world; }
  void checkFullScreen();
  void leave(std::function<void()> action);
  void updateShape();
  void renderShape();
  [[nodiscard]] double hoverWidth() const;

  const PoboEnvironment &m_world;
  std::function<bool()> m_hasPet;
  PoboSideTabModel *m_model;
  PoboPanel *m_panel;
  PoboSideTabView *m_view;
  PoboTimer *m_poll;
  bool m_suspended = false;
  bool m_shapePending = false;
  SideTabPointerState m_pointer;
  double m_lastCheck = 0;
  QMetaObject::Connection m_libraryWatch;
  PoboObservation *m_recentsWatch = nullptr;
  QList<QMetaObject::Connection> m_screenWatches;
};
