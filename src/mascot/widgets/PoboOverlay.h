#pragma once

#include "mascot/PoboPlacement.h"

#include <QObject>

class PoboPanel;
class QTimer;

// The base of the balloon and the chip: a click-through mascot panel that
// fades in and out beside the mascot and follows it when it moves.
// GUI thread only.
class PoboOverlay : public QObject {
  Q_OBJECT
public:
  ~PoboOverlay() override;

  // Shows the panel (in front, without activating) and fades it in over 0.17 s.
  void appear();
  // Fades the panel out and orders it out 0.19 s later, unless it appears again.
  void disappear();
  // Hides the panel at once.
  virtual void close();
  // Places the panel beside the mascot; nothing while not shown.
  virtual void follow(const PoboPlacement &placement) = 0;

  [[nodiscard]] bool isShown() const { return m_isShown; }
  [[nodiscard]] PoboPanel *panel() const { return m_panel; }

protected:
  explicit PoboOverlay(QSize size);

  PoboPanel *m_panel;

private:
  bool m_isShown = false;
  QTimer *m_hideTimer;
};
