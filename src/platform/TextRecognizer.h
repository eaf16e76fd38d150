#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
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

// English text recognition down to the characters (Tesseract underneath, in a
// module loaded at the first use).
// Setting the recogniser up costs a tenth of a second or more, so one object
// is meant to serve many images.
// Thread-safety: one thread at a time uses an object; objects are independent.
class TextRecognizer final {
public:
  TextRecognizer();
  ~TextRecognizer();
  TextRecognizer(const TextRecognizer &) = delete;
  TextRecognizer &operator=(const TextRecognizer &) = delete;

  // Loads the language data now rather than at the first image; false when the
  // recogniser or its data are missing.
  bool warmUp();

  // The lines of a grey-level image (Format_Grayscale8; other formats are
  // converted), in the recogniser's order. `isCancelled` is polled while the
  // recogniser works; once it returns true the run stops and gives nothing.
  // An empty image, an image without text and a failed recognition give nothing.
  [[nodiscard]] std::vector<RecognizedTextLine> recognizeLines(const QImage &image,
                                                               const std::function<bool()> &isCancelled = {});

  // Takes over `warmed`'s set-up recogniser when this one was never set up, so
  // that the set-up can be paid on another (lower-priority) thread; `warmed`
  // is left with what this one had. The two must not be in use meanwhile.
  void adoptIfCold(TextRecognizer &warmed);
  // Whether setting up was tried (and so costs nothing any more).
  [[nodiscard]] bool isSetUp() const;

  // The recogniser of the calling thread, made on first use and kept until the thread ends.
  static TextRecognizer &forThisThread();

private:
  struct Private;
  std::unique_ptr<Private> d;
};
