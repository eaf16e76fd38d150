#pragma once

#include <QtGlobal>

class EditorShelfTuck;

// The application's open windows, counted. Windows that edit captures also
// tuck the capture shelf away while they are open. On X11 every window has
// its own task-bar entry, so no switch of the application's presence follows
// the count. The application makes one and hands it to every window that
// enters it. Thread-safety: GUI thread only.
class AppActivationPolicy final {
public:
  // `shelf` lies above the annotation layer; it outlives the policy.
  explicit AppActivationPolicy(EditorShelfTuck &shelf) : m_shelf(shelf) {}
  AppActivationPolicy(const AppActivationPolicy &) = delete;
  AppActivationPolicy &operator=(const AppActivationPolicy &) = delete;

  void enter(bool hidePreview);
  // Never takes a counter below zero.
  void leave(bool restorePreview);

  [[nodiscard]] qint64 activeWindowCount() const { return m_activeWindowCount; }
  [[nodiscard]] qint64 shelfEditorCount() const { return m_shelfEditorCount; }

private:
  EditorShelfTuck &m_shelf;
  qint64 m_activeWindowCount = 0;
  qint64 m_shelfEditorCount = 0;
};

// One window's share of the policy: enters at most once and leaves only
// what it entered, also when it is destroyed without leaving.
class AppActivationPolicyGuard final {
public:
  AppActivationPolicyGuard(AppActivationPolicy &policy, bool hidesPreview) : m_policy(policy), m_hidesPreview(hidesPreview) {}
  ~AppActivationPolicyGuard() { leave(); }
  AppActivationPolicyGuard(const AppActivationPolicyGuard &) = delete;
  AppActivationPolicyGuard &operator=(const AppActivationPolicyGuard &) = delete;

  void enter();
  void leave();
  [[nodiscard]] bool hasEntered() const { return m_entered; }

private:
  AppActivationPolicy &m_policy;
  bool m_hidesPreview;
  bool m_entered = false;
};
