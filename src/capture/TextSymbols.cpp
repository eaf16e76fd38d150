#include "TextSymbols.h"

#include <QImage>
#include <QPainter>

namespace TextSymbols {

namespace {

constexpr qint64 kEnlargeBelowPixels = 8'000'000;

}  // namespace

QImage preparedForRecognition(const QImage &source) {
  QImage image = source;
  if (image.hasAlphaChannel()) {
    QImage flattened(image.size(), QImage::Format_RGB32);
    flattened.fill(Qt::white);
    QPainter painter(&flattened);
    painter.drawImage(0, 0, image);
    painter.end();
    image = flattened;
  }
  image = image.convertToFormat(QImage::Format_Grayscale8);
  if (qint64(image.width()) * image.height() < kEnlargeBelowPixels)
    image = image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

std::vector<RecognizedTextLine> recognizeLines(const QImage &source, const std::function<bool()> &isCancelled) {
  if (source.isNull() || source.width() < 1 || source.height() < 1) return {};
  if (isCancelled && isCancelled()) return {};
  TextRecognizer recognizer;
  return recognizer.recognizeLines(preparedForRecognition(source), isCancelled);
}

}  // namespace TextSymbols
