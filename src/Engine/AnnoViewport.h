#pragma once

#include "Engine/Vec.h"

#include <QRectF>
#include <QSizeF>

namespace Engine {

// Where the image is shown in the canvas view (view points) and its size in
// page units (image pixels).
struct AnnoViewport {
  QRectF imageFrame;
  QSizeF imageSize;

  bool operator==(const AnnoViewport &) const = default;

  // View points per page unit: frame width / image width, 1 when either is not positive.
  [[nodiscard]] double scale() const {
    return imageSize.width() > 0 && imageFrame.width() > 0 ? imageFrame.width() / imageSize.width() : 1.0;
  }
  [[nodiscard]] Vec pageToView(Vec p) const {
    const double s = scale();
    return {imageFrame.x() + p.x * s, imageFrame.y() + p.y * s};
  }
  [[nodiscard]] Vec viewToPage(Vec p) const {
    const double s = scale();
    if (s == 0) return p;
    return {(p.x - imageFrame.x()) / s, (p.y - imageFrame.y()) / s};
  }
  // The larger side of the image in page units.
  [[nodiscard]] double longerSide() const { return std::max(imageSize.width(), imageSize.height()); }
};

}  // namespace Engine
