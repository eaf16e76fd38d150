#include "TextSymbols.h"

#include <QImage>
#include <QPainter>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <memory>

std::optional<QRectF> RecognizedTextLine::boundsOfRange(qsizetype start, qsizetype length) const {
  std::optional<QRectF> united;
  const qsizetype end = std::min(start + length, characterBoxes.size());
  for (qsizetype i = std::max<qsizetype>(start, 0); i < end; ++i) {
    const QRectF &box = characterBoxes.at(i);
    if (box.isEmpty()) continue;
    united = united ? united->united(box) : box;
  }
  return united;
}

namespace TextSymbols {

namespace {

constexpr qint64 kEnlargeBelowPixels = 8'000'000;

struct ApiDeleter {
  void operator()(tesseract::TessBaseAPI *api) const {
    api->End();
    delete api;
  }
};

bool pollCancellation(void *isCancelled, int /*words*/) {
  return (*static_cast<const std::function<bool()> *>(isCancelled))();
}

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
  const std::function<bool()> cancelled = isCancelled ? isCancelled : [] { return false; };
  if (source.isNull() || source.width() < 1 || source.height() < 1 || cancelled()) return {};
  const QImage image = preparedForRecognition(source);
  std::unique_ptr<tesseract::TessBaseAPI, ApiDeleter> api(new tesseract::TessBaseAPI);
  if (api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) return {};
  api->SetPageSegMode(tesseract::PSM_AUTO);
  api->SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
  api->SetSourceResolution(144);

  tesseract::ETEXT_DESC monitor;
  monitor.cancel = &pollCancellation;
  monitor.cancel_this = const_cast<std::function<bool()> *>(&cancelled);
  if (api->Recognize(&monitor) != 0 || cancelled()) return {};

  std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
  if (!it) return {};
  const double width = image.width();
  const double height = image.height();
  auto normalised = [&](tesseract::PageIteratorLevel level) -> QRectF {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!it->BoundingBox(level, &left, &top, &right, &bottom)) return {};
    return QRectF(left / width, top / height, (right - left) / width, (bottom - top) / height);
  };

  std::vector<RecognizedTextLine> lines;
  auto closeLine = [&] {
    if (!lines.empty() && lines.back().text.trimmed().isEmpty()) lines.pop_back();
  };
  do {
    if (it->Empty(tesseract::RIL_SYMBOL)) continue;
    if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
      closeLine();
      lines.push_back(RecognizedTextLine{QString(), normalised(tesseract::RIL_TEXTLINE), {}});
    } else if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
      lines.back().text += QLatin1Char(' ');
      lines.back().characterBoxes.append(QRectF());
    }
    std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
    if (!text) continue;
    const QString symbol = QString::fromUtf8(text.get());
    const QRectF box = normalised(tesseract::RIL_SYMBOL);
    lines.back().text += symbol;
    for (qsizetype i = 0; i < symbol.size(); ++i) lines.back().characterBoxes.append(box);
  } while (it->Next(tesseract::RIL_SYMBOL));
  closeLine();
  return lines;
}

}  // namespace TextSymbols
