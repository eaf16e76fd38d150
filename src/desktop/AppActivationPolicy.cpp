#include "AppActivationPolicy.h"

#include "desktop/EditorShelfTuck.h"

#include <algorithm>

void AppActivationPolicy::enter(bool hidePreview) {
  ++m_activeWindowCount;
  if (hidePreview) {
    ++m_shelfEditorCount;
    m_shelf.tuckShelf();
  }
}

void AppActivationPolicy::leave(bool restorePreview) {
  m_activeWindowCount = std::max<qint64>(m_activeWindowCount - 1, 0);
  if (restorePreview) {
    const qint64 remaining = m_shelfEditorCount - 1;
    m_shelfEditorCount = std::max<qint64>(remaining, 0);
    if (remaining <= 0) m_shelf.untuckShelf();
  }
}

void AppActivationPolicyGuard::enter() {
  if (m_entered) return;
  m_entered = true;
  m_policy.enter(m_hidesPreview);
}

void AppActivationPolicyGuard::leave() {
  if (!m_entered) return;
  m_entered = false;
  m_policy.leave(m_hidesPreview);
}
