#include "TextRecognizer.h"

#include "platform/Log.h"
#include "platform/TextRecognizerEngine.h"
#include "platform/TextRecognizerModulePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLibrary>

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

// The folders the engine module may lie in: beside the installed program
// ("bin/../lib/glimmora"), then where this build put it (tests run from
// folders of their own).
QStringList textRecognizerModuleFolders() {
  QStringList folders;
  if (QCoreApplication::instance())
    folders << QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/glimmora");
  folders << QStringLiteral(GLIMMORA_TEXT_RECOGNITION_MODULE_DIR);
  return folders;
}

// Loads the module once per process; null when it cannot be found or loaded.
CreateTextRecognizerEngine textRecognizerEngineFactory() {
  static const CreateTextRecognizerEngine factory = []() -> CreateTextRecognizerEngine {
    for (const QString &folder : textRecognizerModuleFolders()) {
      const QString path = QDir(folder).filePath(QString::fromLatin1(kTextRecognizerModuleName));
      if (!QFileInfo::exists(path)) continue;
      // Kept loaded for the rest of the process: engines live in thread-local storage.
      auto *module = new QLibrary(path);
      module->setLoadHints(QLibrary::PreventUnloadHint);
      if (auto entry = reinterpret_cast<CreateTextRecognizerEngine>(module->resolve(kTextRecognizerEngineEntry)))
        return entry;
      logWarning(lcPlatform, QStringLiteral("The text recogniser could not be loaded: ") + module->errorString());
      delete module;
    }
    logWarning(lcPlatform, QStringLiteral("The text recogniser's module %1 was not found")
                               .arg(QString::fromLatin1(kTextRecognizerModuleName)));
    return nullptr;
  }();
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
  return d->engine->recognizeLines(image, cancelled);
}
