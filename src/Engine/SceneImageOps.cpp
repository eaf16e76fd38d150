#include "SceneImageOps.h"

#include "Engine/EngineImageOpsModule.h"

namespace Engine::SceneImageOps {

// Each gives a null image, the documented failure, when the module is missing.

QImage progressivelyBlurred(const QImage &image, const QImage &mask, double sigma, int levels,
                            double reducedDeviation) {
  return PlatformModule::callOr(engineImageOps(), "progressive blur", [&](const EngineImageOps &ops) {
    return ops.progressivelyBlurred(image, mask, sigma, levels, reducedDeviation);
  });
}

QImage enlargedMask(const QImage &mask, const QSize &size) {
  return PlatformModule::callOr(engineImageOps(), "mask enlargement",
                                [&](const EngineImageOps &ops) { return ops.enlargedMask(mask, size); });
}

QImage warped(const QImage &image, const QTransform &map, const QRect &region) {
  return PlatformModule::callOr(engineImageOps(), "perspective warp",
                                [&](const EngineImageOps &ops) { return ops.warped(image, map, region); });
}

}  // namespace Engine::SceneImageOps
