#pragma once

#include <QImage>
#include <QRectF>

#include <vector>

// Gets a screen capture ready for the text recogniser, which is tuned for
// pages of dark print on light paper and loses interface text among panels,
// icons and columns: light-on-dark captures are inverted, panels of other
// shades become paper, and the text lines found on the screen are laid out
// one under another on a clean sheet (an atlas), each enlarged only as far as
// its measured text needs. The recogniser then reads the atlas like a page.
// Thread-safety: pure functions; any thread.
namespace CaptureTextPreparation {

struct Prepared {
  QImage image;  // Format_Grayscale8, dark text on light ground, source size
  bool inverted = false;
  // The median height in pixels of letter-sized shapes; 0 when none were found.
  double textHeight = 0;
};

// Letter shapes shorter than this are enlarged up to it: the recogniser reads
// interface fonts reliably only well above print sizes.
inline constexpr double kTargetTextHeight = 36.0;
// Atlases stay below this height in pixels; more lines start another atlas.
inline constexpr int kMaximumAtlasHeight = 16'000;

[[nodiscard]] Prepared prepare(const QImage &image);

// The median height of letter-sized dark shapes on a light ground.
[[nodiscard]] double measureTextHeight(const QImage &grayscale);

// The boxes of the text lines of a prepared image, in reading order (rows
// from the top, each row from the left), in source pixels.
[[nodiscard]] std::vector<QRect> lineBoxes(const Prepared &prepared);

// One sheet of lines: where each line lies on it and where it came from.
struct Atlas {
  struct Entry {
    QRect onAtlas;     // atlas pixels, padding included
    QRectF sourceBox;  // normalised source coordinates, origin top left
  };
  QImage image;  // Format_Grayscale8
  std::vector<Entry> entries;
};

// The lines of a prepared image laid out on atlases. `recognizerScale`: how
// much the recogniser enlarges images on its own; lines are enlarged by what
// is left.
[[nodiscard]] std::vector<Atlas> atlases(const Prepared &prepared, double recognizerScale = 1.0);

}  // namespace CaptureTextPreparation
