#pragma once

#include "annotation/StoredBackground.h"

#include <QUuid>

#include <mutex>
#include <optional>

// A saved screenshot style: its identity and its stored look.
struct AnnotationBackgroundPreset {
  QUuid id;
  StoredBackground background;
  bool operator==(const AnnotationBackgroundPreset &) const = default;
};

// The saved screenshot styles as the editor sees them: which one is marked
// active. The library of styles, its persistence and its transfer files come
// with the styles feature; until then the mark lives in memory.
// Thread-safety: every member may be called from any thread.
class AnnotationBackgroundPresetStore final {
public:
  static AnnotationBackgroundPresetStore &shared();

  // The style marked active, or nothing.
  [[nodiscard]] std::optional<AnnotationBackgroundPreset> activePreset() const;
  void setActivePreset(std::optional<AnnotationBackgroundPreset> preset);

private:
  mutable std::mutex m_lock;
  std::optional<AnnotationBackgroundPreset> m_active;
};
