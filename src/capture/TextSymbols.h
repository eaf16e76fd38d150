#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QImage;

// One recognised line with the box of every character, so that a stretch of
// the line's text can be located in the image.
struct RecognizedTextLine {
  // The line's words joined by single spaces.
  QString text;
  // Normalised image coordinates: 0 to 1 across the image, origin at the top
  // left, y downwards.
  QRectF bounds;
  // One box per UTF-16 code unit of `text`, in the same coordinates; the
  // spaces between words, and characters the recogniser gave no box, hold an
  // empty rectangle.
  QList<QRectF> characterBoxes;

  bool operator==(const RecognizedTextLine &) const = default;

  // The smallest rectangle around the boxes of the characters in
  // [start, start + length); nothing when none of them has a box.
  [[nodiscard]] std::optional<QRectF> boundsOfRange(qsizetype start, qsizetype length) const;
};

// Text recognition down to the characters (Tesseract's symbol-level results),
// with the same image preparation as the capture text recognition.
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
