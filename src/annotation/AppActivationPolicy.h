#pragma once

#include <functional>

// The application's open windows, counted. Windows that edit captures also
// tuck the capture shelf away while they are open, through the hooks the
// application installs at start. On X11 every window has its own task-bar
// entry, so no switch of the application's presence follows the count.
// Thread-safety: GUI thread only.
namespace AppActivationPolicy {

struct Hooks {
  std::function<void()> tuckShelf;
  std::function<void()> untuckShelf;
};
[[nodiscard]] Hooks &hooks();

void enter(bool hidePreview);
// Never takes a counter below zero.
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
