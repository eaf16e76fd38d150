#pragma once

#include "platform/PlatformModule.h"

#include <QImage>
#include <QRect>
#include <QTransform>

#include <cstddef>
#include <optional>

// The engine's OpenCV work (redaction effects and the scene's whole-image
// operations) lives in the image module (src/imageops), loaded at the first
// effect drawn,
// so that OpenCV and the numeric libraries it brings are not loaded at start.
// The functions do what RedactionEffects and SceneImageOps document, apart
// from `pixelatedBy`, which takes the block size itself.
namespace Engine {

struct EngineImageOps {
  std::size_t size = sizeof(EngineImageOps);
  std::optional<QImage> (*gaussianBlurred)(const QImage &image, double sigma);
  std::optional<QImage> (*pixelatedBy)(const QImage &image, double block);
  QImage (*progressivelyBlurred)(const QImage &image, const QImage &mask, double sigma, int levels,
                                 double reducedDeviation);
  QImage (*enlargedMask)(const QImage &mask, const QSize &size);
  QImage (*warped)(const QImage &image, const QTransform &map, const QRect &region);
};

inline constexpr char kEngineImageOpsEntry[] = "glimmora_engine_image_ops";

// Null when the module cannot be loaded (logged once).
[[nodiscard]] inline const EngineImageOps *engineImageOps() {
  return PlatformModule::table<EngineImageOps>(PlatformModule::kImageOpsModuleName, kEngineImageOpsEntry);
}

}  // namespace Engine
