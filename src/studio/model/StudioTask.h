#pragma once

#include <atomic>
#include <functional>
#include <memory>

// A handle on one piece of the Studio model's asynchronous work. Cancelling
// it tells the work to drop its result (and runs the work's own stop action
// once); handles compare by identity. Copies share one state.
// Thread-safety: isCancelled() may be read on any thread; the rest is GUI thread.
class StudioTask {
public:
  StudioTask() = default;
  // A new, running task; `onCancel` runs once when it is cancelled.
  [[nodiscard]] static StudioTask make(std::function<void()> onCancel = {});

  void cancel() const;
  [[nodiscard]] bool isCancelled() const { return m_state && m_state->cancelled.load(); }
  [[nodiscard]] bool isSet() const { return m_state != nullptr; }
  // The flag the work reads off the GUI thread.
  [[nodiscard]] std::shared_ptr<const std::atomic<bool>> flag() const;
  // Adds a stop action (running it at once when already cancelled).
  void onCancel(std::function<void()> action) const;

  bool operator==(const StudioTask &other) const { return m_state == other.m_state; }

private:
  struct State {
    std::atomic<bool> cancelled{false};
    std::function<void()> onCancel;
  };
  std::shared_ptr<State> m_state;
};
