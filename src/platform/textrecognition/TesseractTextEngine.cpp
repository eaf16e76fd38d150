// The Tesseract engine behind TextRecognizer, loaded as a module.
#include "platform/TextRecognizerEngine.h"

#include <QImage>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <memory>
#include <optional>

namespace {

bool pollTextRecognizerCancellation(void *isCancelled, int /*words*/) {
  return (*static_cast<const std::function<bool()> *>(isCancelled))();
}

class TesseractTextEngine final : public TextRecognizerEngine {
public:
  ~TesseractTextEngine() override {
    if (m_ready) m_api.End();
  }

  bool initialise() override {
    // Tesseract asks for a team of threads on every line. The media libraries
    // load the threading runtime before main() could limit it through the
    // environment, and on a busy machine the team's spinning made one capture
    // take tens of seconds; one thread reads a capture fastest. Every parallel
    // region of the process runs on the thread that meets it from here on.
    omp_set_max_active_levels(0);
    if (!m_ready) m_ready = m_api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) == 0;
    return *m_ready;
  }

  std::vector<RecognizedTextLine> recognizeLines(const QImage &image, const std::function<bool()> &cancelled) override {
    if (!initialise()) return {};
    tesseract::TessBaseAPI &api = m_api;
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

private:
  tesseract::TessBaseAPI m_api;
  // Whether Init was tried, and whether it worked.
  std::optional<bool> m_ready;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) TextRecognizerEngine *glimmora_create_text_recognizer_engine() {
  return new TesseractTextEngine;
}
