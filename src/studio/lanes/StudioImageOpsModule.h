#pragma once

#include "platform/PlatformModule.h"
#include "studio/lanes/RecordingRedaction.h"

#include <QImage>
#include <QRect>

#include <cstddef>

// The OpenCV work of the Studio's redactions lives in the image module
// (src/imageops),
// loaded at the first redacted frame, so that OpenCV and the numeric
// libraries it brings are not loaded at start.
struct StudioImageOps {
  std::size_t size = sizeof(StudioImageOps);
  // `region` of `source` (premultiplied ARGB, pixels outside the frame
  // extended from its border) blurred or pixelated as `redaction` says, its
  // strength scaled by `scale`. Null when it cannot be allocated; OpenCV's
  // failures are thrown.
  QImage (*filteredRegion)(const QImage &source, const QRect &region, const RecordingRedaction &redaction, double scale);
};

inline constexpr char kStudioImageOpsEntry[] = "glimmora_studio_image_ops";

// Null when the module cannot be loaded (logged once).
[[nodiscard]] inline const StudioImageOps *studioImageOps() {
  return PlatformModule::table<StudioImageOps>(PlatformModule::kImageOpsModuleName, kStudioImageOpsEntry);
}
