#include "AnnotationBackgroundPresetStore.h"

AnnotationBackgroundPresetStore &AnnotationBackgroundPresetStore::shared() {
  static AnnotationBackgroundPresetStore store;
  return store;
}

std::optional<AnnotationBackgroundPreset> AnnotationBackgroundPresetStore::activePreset() const {
  std::lock_guard guard(m_lock);
  return m_active;
}

void AnnotationBackgroundPresetStore::setActivePreset(std::optional<AnnotationBackgroundPreset> preset) {
  std::lock_guard guard(m_lock);
  m_active = std::move(preset);
}
