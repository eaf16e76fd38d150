#pragma once

#include "platform/TextRecognizer.h"

#include <functional>
#include <vector>

class QImage;

// The recogniser's engine, built as a module of its own and loaded at the
// first recognition, so that the application starts without Tesseract.
// Thread-safety: one thread at a time uses an engine.
class TextRecognizerEngine {
public:
  virtual ~TextRecognizerEngine() = default;
  // Loads the language data; false when they are missing.
  virtual bool initialise() = 0;
  // As TextRecognizer::recognizeLines, on an image already in grey levels.
  [[nodiscard]] virtual std::vector<RecognizedTextLine> recognizeLines(const QImage &grey,
                                                                       const std::function<bool()> &isCancelled) = 0;
};

// The module's one entry point, looked up by this name; it returns a new engine.
using CreateTextRecognizerEngine = TextRecognizerEngine *(*)();
inline constexpr char kTextRecognizerEngineEntry[] = "glimmora_create_text_recognizer_engine";
// The module's file name, in the "glimmora" folder beside the program's "bin".
inline constexpr char kTextRecognizerModuleName[] = "libglimmora_textrecognition.so";
