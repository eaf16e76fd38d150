#pragma once

#include <QImage>

// Gets a screen capture ready for the text recogniser, which is tuned for dark
// print of a few dozen pixels on light paper: light-on-dark captures are
// inverted, and the image is enlarged only where its measured text is small.
// Thread-safety: pure functions; any thread.
namespace CaptureTextPreparation {

struct Prepared {
  QImage image;  // Format_Grayscale8, dark text on light ground
  double scale = 1.0;
  bool inverted = false;
  // The median height in pixels of letter-sized shapes; 0 when none were found.
  double textHeight = 0;
};

// Shapes shorter than this (in source pixels) are enlarged up to it.
inline constexpr double kTargetTextHeight = 22.0;
// Enlarged images stay below this many pixels.
inline constexpr qint64 kMaximumPreparedPixels = 24'000'000;

[[nodiscard]] Prepared prepare(const QImage &image);

// The median height of letter-sized dark shapes on a light ground.
[[nodiscard]] double measureTextHeight(const QImage &grayscale);

}  // namespace CaptureTextPreparation
