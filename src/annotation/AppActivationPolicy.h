#pragma once

#include <functional>

// The switch between the regular policy (application windows in the task bar,
// the application brought forward) and the accessory one (only the tray icon),
// counted over the application's open windows. Windows that edit captures also
// tuck the capture shelf away while they are open. The effects go through the
// hooks the application installs at start; hooks left empty do nothing.
// Thread-safety: GUI thread only.
namespace AppActivationPolicy {

struct Hooks {
  std::function<void()> becomeRegular;    // regular policy, unhidden and activated
  std::function<void()> becomeAccessory;  // back to the tray only
  std::function<void()> tuckShelf;
  std::function<void()> untuckShelf;
};
[[nodiscard]] Hooks &hooks();

void enter(bool hidePreview);
// Never takes a counter below zero. The switch back to the accessory policy
// waits for the next turn of the event loop and is skipped when a window
// entered in the meantime.
void leave(bool restorePreview);

[[nodiscard]] qint64 activeWindowCount();
[[nodiscard]] qint64 shelfEditorCount();

}  // namespace AppActivationPolicy

// One window's share of the policy: enters at most once and leaves only
// what it entered, also when it is destroyed without leaving.
class AppActivationPolicyGuard final {
public:
  explicit AppActivationPolicyGuard(bool hidesPreview) : m_hidesPreview(hidesPreview) {}
  ~AppActivationPolicyGuard() { leave(); }
  AppActivationPolicyGuard(const AppActivationPolicyGuard &) = delete;
  AppActivationPolicyGuard &operator=(const AppActivationPolicyGuard &) = delete;

  void enter();
  void leave();
  [[nodiscard]] bool hasEntered() const { return m_entered; }

private:
  bool m_hidesPreview;
  bool m_entered = false;
};
