#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A restartable timer on the GUI thread's event loop. start() restarts the
// count (there is only ever one underlying timer); a one-shot timer is idle
// again before its action runs, so the action may start it anew. A changed
// interval applies from the next start().
// GUI thread only.
class PoboTimer final : public QObject {
  Q_OBJECT
public:
  PoboTimer(double intervalSeconds, bool repeats, std::function<void()> action, QObject *parent = nullptr);

  [[nodiscard]] double interval() const { return m_interval; }
  void setInterval(double seconds) { m_interval = seconds; }
  [[nodiscard]] bool repeats() const { return m_repeats; }

  void start();
  void stop();
  [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }

private:
  void fire();

  double m_interval;
  bool m_repeats;
  std::function<void()> m_action;
  QTimer m_timer;
};
