#include "TextRecognizer.h"

#include <QImage>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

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

namespace {

bool pollTextRecognizerCancellation(void *isCancelled, int /*words*/) {
  return (*static_cast<const std::function<bool()> *>(isCancelled))();
}

}  // namespace

struct TextRecognizer::Private {
  tesseract::TessBaseAPI api;
  // Whether Init was tried, and whether it worked.
  std::optional<bool> ready;

  ~Private() {
    if (ready) api.End();
  }

  bool initialise() {
    if (!ready) ready = api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) == 0;
    return *ready;
  }
};

TextRecognizer::TextRecognizer() : d(std::make_unique<Private>()) {}
TextRecognizer::~TextRecognizer() = default;

bool TextRecognizer::warmUp() { return d->initialise(); }

TextRecognizer &TextRecognizer::forThisThread() {
  thread_local TextRecognizer recognizer;
  return recognizer;
}

std::vector<RecognizedTextLine> TextRecognizer::recognizeLines(const QImage &source,
                                                               const std::function<bool()> &isCancelled) {
  const std::function<bool()> cancelled = isCancelled ? isCancelled : [] { return false; };
  if (source.isNull() || source.width() < 1 || source.height() < 1 || cancelled()) return {};
  if (!d->initialise()) return {};
  const QImage image = source.format() == QImage::Format_Grayscale8 ? source : source.convertToFormat(QImage::Format_Grayscale8);
  tesseract::TessBaseAPI &api = d->api;
  api.SetPageSegMode(tesseract::PSM_AUTO);
  api.SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
  api.SetSourceResolution(144);

  tesseract::ETEXT_DESC monitor;
  monitor.cancel = &pollTextRecognizerCancellation;
  monitor.cancel_this = const_cast<std::function<bool()> *>(&cancelled);
  // Whatever happens below, the next image starts from a clean page.
  struct PageClear {
    tesseract::TessBaseAPI &api;
    ~PageClear() { api.Clear(); }
  } clear{api};
  if (api.Recognize(&monitor) != 0 || cancelled()) return {};

  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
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
