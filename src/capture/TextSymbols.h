#pragma once

#include "platform/TextRecognizer.h"

#include <functional>
#include <vector>

class QImage;

// Text recognition down to the characters, with the same image preparation as
// the capture text recognition.
namespace TextSymbols {

// Below this median height of a line of ink (in pixels, from the top of the
// tallest letter to the bottom of the lowest) the recogniser misreads
// interface text ("/home" as "shome" at 16 pixels): such text is enlarged
// twice. From there on it reads as well unscaled, in about half the time.
inline constexpr int kSmallLineHeight = 17;

// The median height of the bands of rows holding ink, the ink being the
// rarer side of the picture's grey-level threshold; 0 when nothing stands
// out. `darkGround` tells whether the ground is the darker side.
struct InkLines {
  int medianHeight = 0;
  bool darkGround = false;
};
[[nodiscard]] InkLines measureInkLines(const QImage &grey);

// The image as the recogniser reads it best: transparent pixels on white
// paper, grey levels, dark ink on a light ground (light text on a dark ground
// is inverted) and small text enlarged twice.
[[nodiscard]] QImage preparedForRecognition(const QImage &image);

// The lines of `image`, in the recogniser's order. `isCancelled` is polled
// from the recognising thread while the recogniser works; once it returns true
// the run stops and gives nothing. An empty image, an image without text and a
// failed recognition give nothing too.
// Thread-safety: reentrant; each thread uses the recogniser it keeps set up.
[[nodiscard]] std::vector<RecognizedTextLine> recognizeLines(const QImage &image,
                                                             const std::function<bool()> &isCancelled = {});

// Sets the calling thread's recogniser up now; false when it cannot be.
bool warmUp();

}  // namespace TextSymbols
