#include "TextRecognizer.h"

#include "platform/PlatformModule.h"
#include "platform/SerialImageOps.h"
#include "platform/TextRecognizerEngine.h"

#include <QImage>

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

// Loads the module once per process; null when it cannot be found or loaded.
CreateTextRecognizerEngine textRecognizerEngineFactory() {
  static const auto factory = reinterpret_cast<CreateTextRecognizerEngine>(
      PlatformModule::resolve(kTextRecognizerModuleName, kTextRecognizerEngineEntry));
  return factory;
}

}  // namespace

struct TextRecognizer::Private {
  std::unique_ptr<TextRecognizerEngine> engine;
  // Whether setting the engine up was tried, and whether it worked.
  std::optional<bool> ready;

  bool initialise() {
    if (!ready) {
      const CreateTextRecognizerEngine create = textRecognizerEngineFactory();
      if (create) engine.reset(create());
      ready = engine && engine->initialise();
    }
    return *ready;
  }
};

TextRecognizer::TextRecognizer() : d(std::make_unique<Private>()) {}
TextRecognizer::~TextRecognizer() = default;

bool TextRecognizer::warmUp() { return d->initialise(); }

bool TextRecognizer::isSetUp() const { return d->ready.has_value(); }

void TextRecognizer::adoptIfCold(TextRecognizer &warmed) {
  if (!d->ready && warmed.d->ready) std::swap(d, warmed.d);
}

TextRecognizer &TextRecognizer::forThisThread() {
  thread_local TextRecognizer recognizer;
  return recognizer;
}

std::vector<RecognizedTextLine> TextRecognizer::recognizeLines(const QImage &source,
                                                               const std::function<bool()> &isCancelled) {
  const std::function<bool()> cancelled = isCancelled ? isCancelled : [] { return false; };
  if (source.isNull() || source.width() < 1 || source.height() < 1 || cancelled()) return {};
  if (!d->initialise()) return {};
  const QImage image = SerialImageOps::converted(source, QImage::Format_Grayscale8);
  return d->engine->recognizeLines(image, cancelled);
}
