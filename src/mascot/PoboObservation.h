#pragma once

#include <QObject>

#include <functional>

// Watches change signals and runs `onChange` once, on a later turn of the GUI
// thread's event loop, for every burst of changes: several changes before it
// runs give one call, made with the new values in place. Once stopped, nothing
// more runs.
// GUI thread only.
class PoboObservation final : public QObject {
  Q_OBJECT
public:
  explicit PoboObservation(std::function<void()> onChange, QObject *parent = nullptr);

  // Adds a signal to watch.
  template <typename Sender, typename Signal>
  void watch(const Sender *sender, Signal signal) {
    connect(sender, signal, this, &PoboObservation::changed);
  }

  void stop() { m_stopped = true; }
  [[nodiscard]] bool stopped() const { return m_stopped; }

  // Reports a change by hand (for values without a signal).
  void changed();

private:
  std::function<void()> m_onChange;
  bool m_stopped = false;
  bool m_pending = false;
};
