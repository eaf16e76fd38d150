#include "AppActivationPolicy.h"

#include <algorithm>

namespace AppActivationPolicy {
namespace {
qint64 g_activeWindowCount = 0;
qint64 g_shelfEditorCount = 0;

void call(const std::function<void()> &hook) {
  if (hook) hook();
}
}  // namespace

Hooks &hooks() {
  static Hooks instance;
  return instance;
}

void enter(bool hidePreview) {
  ++g_activeWindowCount;
  if (hidePreview) {
    ++g_shelfEditorCount;
    call(hooks().tuckShelf);
  }
}

void leave(bool restorePreview) {
  g_activeWindowCount = std::max<qint64>(g_activeWindowCount - 1, 0);
  if (restorePreview) {
    const qint64 remaining = g_shelfEditorCount - 1;
    g_shelfEditorCount = std::max<qint64>(remaining, 0);
    if (remaining <= 0) call(hooks().untuckShelf);
  }
}

qint64 activeWindowCount() { return g_activeWindowCount; }
qint64 shelfEditorCount() { return g_shelfEditorCount; }

}  // namespace AppActivationPolicy

void AppActivationPolicyGuard::enter() {
  if (m_entered) return;
  m_entered = true;
  AppActivationPolicy::enter(m_hidesPreview);
}

void AppActivationPolicyGuard::leave() {
  if (!m_entered) return;
  m_entered = false;
  AppActivationPolicy::leave(m_hidesPreview);
}
