#pragma once

#include <QObject>

class InputMonitor;

// Whether the left pointer button is held anywhere on the desktop, from the
// X server's raw input events; where they are not available, only presses
// in the application's own windows count.
// GUI thread only.
class PoboPointerButtons final : public QObject {
  Q_OBJECT
public:
  explicit PoboPointerButtons(QObject *parent = nullptr);
  [[nodiscard]] bool leftButtonDown() const;

private:
  InputMonitor *m_monitor;
  bool m_running = false;
  bool m_leftDown = false;
};
