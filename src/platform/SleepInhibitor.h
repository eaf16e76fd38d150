#pragma once

#include <QString>

#include <memory>

// Keeps the desktop from blanking the screen or going idle while it lives:
// org.freedesktop.ScreenSaver's Inhibit on the session bus, released when
// this goes. Without that service it does nothing.
// Thread-safety: GUI thread.
class SleepInhibitor final {
public:
  explicit SleepInhibitor(const QString &reason);
  ~SleepInhibitor();
  SleepInhibitor(const SleepInhibitor &) = delete;
  SleepInhibitor &operator=(const SleepInhibitor &) = delete;

private:
  struct State;
  std::shared_ptr<State> m_state;
};
