#pragma once

#include <QObject>
#include <QPoint>

#include <memory>

// Watches every pointer button and key press of the X server without taking
// them from anyone: XInput 2 raw events on the root window, which arrive even
// while another client grabs the pointer or the keyboard. Signals are emitted
// on the thread the monitor lives on (the GUI thread in practice).
class InputMonitor final : public QObject {
  Q_OBJECT
public:
  explicit InputMonitor(QObject *parent = nullptr);
  ~InputMonitor() override;

  // False when there is no X server or it lacks XInput 2.2.
  bool start();
  void stop();
  [[nodiscard]] bool isRunning() const;

  // X11 keysym of the Escape key.
  static constexpr quint32 kEscapeKeysym = 0xff1b;

Q_SIGNALS:
  // Button numbers as X counts them: 1 left, 2 middle, 3 right. The position
  // is the pointer's in root coordinates when the event is read, a moment
  // after the press.
  void buttonPressed(int button, QPoint rootPosition);
  void buttonReleased(int button, QPoint rootPosition);
  // The unshifted keysym of the key.
  void keyPressed(quint32 keysym);

private:
  struct Private;
  std::unique_ptr<Private> d;
};
