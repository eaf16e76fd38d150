#pragma once

#include <QImage>

#include <memory>

namespace render {

// The matte of one camera frame: the person mask (Grayscale8 at the mask's
// own size, 255 person) and the blurred silhouette (Grayscale8, 192 rows) the
// person's shadow is drawn from. Immutable once made; shared by reference.
struct StudioCameraMatte {
  QImage matte;
  QImage shadow;
};

using StudioCameraMatteRef = std::shared_ptr<const StudioCameraMatte>;

}  // namespace render
