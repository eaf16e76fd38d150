#pragma once

#include <optional>

struct AnnotationBackgroundPreset;

// The saved screenshot style a newly opened capture takes. GUI thread.
class AnnotationActivePreset {
public:
  virtual ~AnnotationActivePreset() = default;

  // The style marked active, when it is usable; none leaves a capture's look as stored.
  [[nodiscard]] virtual std::optional<AnnotationBackgroundPreset> activePreset() const = 0;
};
