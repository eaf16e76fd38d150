#pragma once

#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

// Where a pinned screenshot opens and how large.
namespace PinnedScreenshotLayout {

inline constexpr int kMaxPixels = 1600;
inline constexpr int kCascadeStep = 28;
inline constexpr int kCascadeSlots = 8;
inline constexpr int kMinimumSide = 80;

// The window size in points for a picture of `pixelSize` on a screen of
// `scale` (2 when there is no screen): the longer side brought into 160...560
// points, the other side in proportion, rounded half away from zero. A
// picture without area gives 320 × 240.
[[nodiscard]] QSize displaySize(QSizeF pixelSize, std::optional<double> scale);

// The smallest a pin may be made: 80 points on each side in the picture's
// proportions (`aspect`, width over height), shrunk in proportion when that
// would be larger than the size the pin opens at or than the screen's free
// area, so a very tall or wide picture never gets a minimum it cannot have.
[[nodiscard]] QSize minimumSize(double aspect, QSize openingSize, std::optional<QSize> available);

// The first pin is centred on the screen's free area; each further open pin
// sits 28 points further right and lower, and the ninth starts over. Without
// a screen the area is (100, 100, 800, 600).
[[nodiscard]] QPoint cascadedOrigin(QSize size, std::optional<QRectF> visible, int openPins);

}  // namespace PinnedScreenshotLayout
