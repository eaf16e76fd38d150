#pragma once

#include "platform/TextRecognizer.h"

#include <functional>
#include <vector>

class QImage;

// Text recognition down to the characters, with the same image preparation as
// the capture text recognition.
namespace TextSymbols {

// The image as the recogniser reads it best: transparent pixels on white
// paper, grey levels, and screen-sized images enlarged twice, since the
// recogniser is tuned for print resolutions.
[[nodiscard]] QImage preparedForRecognition(const QImage &image);

// The lines of `image`, in the recogniser's order. `isCancelled` is polled
// from the recognising thread while the recogniser works; once it returns true
// the run stops and gives nothing. An empty image, an image without text and a
// failed recognition give nothing too.
// Thread-safety: reentrant; each call has its own recogniser.
[[nodiscard]] std::vector<RecognizedTextLine> recognizeLines(const QImage &image,
                                                             const std::function<bool()> &isCancelled = {});

}  // namespace TextSymbols
