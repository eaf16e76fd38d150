#pragma once

#include "platform/EnumNames.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The eight grips of the crop rectangle; the corners are topLeft, topRight,
// bottomLeft and bottomRight.
enum class CropHandle { topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight };

[[nodiscard]] constexpr bool isCorner(CropHandle handle) {
  return handle == CropHandle::topLeft || handle == CropHandle::topRight || handle == CropHandle::bottomLeft ||
         handle == CropHandle::bottomRight;
}

// Where a grip sits on its rectangle, as fractions of the width and height.
[[nodiscard]] constexpr QPointF handleFraction(CropHandle handle) {
  switch (handle) {
  case CropHandle::topLeft: return {0, 0};
  case CropHandle::top: return {0.5, 0};
  case CropHandle::topRight: return {1, 0};
  case CropHandle::left: return {0, 0.5};
  case CropHandle::right: return {1, 0.5};
  case CropHandle::bottomLeft: return {0, 1};
  case CropHandle::bottom: return {0.5, 1};
  case CropHandle::bottomRight: return {1, 1};
  }
  return {};
}

// The aspects a crop can keep; raw values are the case names.
enum class CropAspectRatio { freeform, original, square, sixteenNine, nineSixteen, fourThree, threeTwo };

template <>
struct EnumNames<CropAspectRatio> {
  static constexpr std::array<const char *, 7> names{"freeform",    "original",  "square",  "sixteenNine",
                                                     "nineSixteen", "fourThree", "threeTwo"};
};

// The width-to-height ratio, in unit coordinates of an image of `imageSize`
// pixels, of a rectangle with the aspect in pixels (square on 1000 × 500
// gives 0.5). Nothing for freeform and for an image without area.
[[nodiscard]] std::optional<double> normalizedRatio(CropAspectRatio aspect, QSizeF imageSize);

// The crop-rectangle rules shared by the annotation crop and the Studio crop.
// Rectangles are in unit coordinates: (0, 0) top left, (1, 1) bottom right.
namespace CropRectEditor {

// For a ratio above 0, the largest rectangle of that unit ratio inside both
// `rect` and the unit square, centred on `rect`'s centre and then moved back
// inside the unit square; any other ratio leaves `rect` as it is.
[[nodiscard]] QRectF applyAspect(const QRectF &rect, double ratio);

}  // namespace CropRectEditor
