#pragma once

#include "studio/render/StudioRenderOpsModule.h"

#include <QImage>

#include <memory>
#include <vector>

namespace render {

// Finds faces and their 68 landmark points in a grey picture.
class StudioFaceDetector {
public:
  virtual ~StudioFaceDetector() = default;
  // The faces of `grey` (Grayscale8), in its pixels; empty when none or on failure.
  [[nodiscard]] virtual std::vector<StudioDetectedFace> detect(const QImage &grey) = 0;
};

// How the shape model (about 70 MB) is read: before the call returns, or on
// a pool thread while the detector finds no faces yet. A detector made while
// another lives shares its model instead of reading it again.
enum class StudioFaceModelLoading { now, inBackground };

// dlib's HOG face detector and 68-point shape model through the render
// module; null when the module or the model file is missing (or, loading
// now, cannot be read).
[[nodiscard]] std::unique_ptr<StudioFaceDetector> makeStudioFaceDetector(
    const StudioRenderOps *ops, StudioFaceModelLoading loading = StudioFaceModelLoading::inBackground);

}  // namespace render
