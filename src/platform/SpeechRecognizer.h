#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <span>

// One recognised word with its place in the audio, in seconds from the first
// sample fed to the recogniser.
struct RecognizedWord {
  QString text;
  double start = 0;
  double end = 0;
  bool operator==(const RecognizedWord &) const = default;
};

// What the recogniser believes was said in the current utterance. A partial
// hypothesis may still be revised; a final one closes its utterance.
struct SpeechHypothesis {
  QList<RecognizedWord> words;
  bool isFinal = false;
  // The words joined by single spaces.
  [[nodiscard]] QString text() const;
};

// Offline English speech recognition (PocketSphinx with its US English model
// underneath). Audio goes in as 16 kHz mono samples in [-1, 1]; the handler
// hears a partial hypothesis whenever the utterance's words change and a final
// one when a pause in the speech ends the utterance.
// Loading the model takes about a second, so one object serves a whole
// recording or file.
// Thread-safety: one thread at a time uses an object; the handler runs on the
// thread that calls feed() or finish().
class SpeechRecognizer final {
public:
  static constexpr int kSampleRate = 16000;
  using HypothesisHandler = std::function<void(const SpeechHypothesis &)>;

  // Fails with "The speech model could not be loaded." when the model files
  // are missing or unreadable. With `expectedText` (a script about to be read
  // out) the recogniser listens for the words of that text, in about its
  // order, instead of the whole language: far more of them are heard right.
  [[nodiscard]] static Result<std::unique_ptr<SpeechRecognizer>> create(HypothesisHandler onHypothesis,
                                                                        const QString &expectedText = {});
  // Whether the model files are installed.
  [[nodiscard]] static bool isModelAvailable();

  ~SpeechRecognizer();
  SpeechRecognizer(const SpeechRecognizer &) = delete;
  SpeechRecognizer &operator=(const SpeechRecognizer &) = delete;

  void feed(std::span<const float> samples);
  // Ends the utterance in progress, reporting its final hypothesis when it
  // holds any word. Feeding afterwards starts a new utterance.
  void finish();

  // Every word of a whole recording of 16 kHz mono samples, in order.
  [[nodiscard]] static Result<QList<RecognizedWord>> transcribe(std::span<const float> samples);

private:
  struct Private;
  explicit SpeechRecognizer(std::unique_ptr<Private> d);
  std::unique_ptr<Private> d;
};
