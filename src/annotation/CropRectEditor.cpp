#include "CropRectEditor.h"

#include <algorithm>

std::optional<double> normalizedRatio(CropAspectRatio aspect, QSizeF imageSize) {
  const double width = imageSize.width();
  const double height = imageSize.height();
  if (!(width > 0) || !(height > 0)) return std::nullopt;
  double pixelRatio = 0;
  switch (aspect) {
    case CropAspectRatio::freeform:
      return std::nullopt;
    case CropAspectRatio::original:
      pixelRatio = width / height;
      break;
    case CropAspectRatio::square:
      pixelRatio = 1;
      break;
    case CropAspectRatio::sixteenNine:
      pixelRatio = 16.0 / 9.0;
      break;
    case CropAspectRatio::nineSixteen:
      pixelRatio = 9.0 / 16.0;
      break;
    case CropAspectRatio::fourThree:
      pixelRatio = 4.0 / 3.0;
      break;
    case CropAspectRatio::threeTwo:
      pixelRatio = 3.0 / 2.0;
      break;
  }
  return pixelRatio * height / width;
}

namespace CropRectEditor {

QRectF applyAspect(const QRectF &rect, double ratio) {
  if (!(ratio > 0)) return rect;
  const QRectF bounds = rect.intersected(QRectF(0, 0, 1, 1));
  double width = bounds.width();
  double height = width / ratio;
  if (height > bounds.height()) {
    height = bounds.height();
    width = height * ratio;
  }
  const QPointF middle = rect.center();
  double x = middle.x() - width / 2;
  double y = middle.y() - height / 2;
  x = std::clamp(x, 0.0, std::max(0.0, 1 - width));
  y = std::clamp(y, 0.0, std::max(0.0, 1 - height));
  return {x, y, width, height};
}

}  // namespace CropRectEditor
