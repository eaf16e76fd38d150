#include "SpeechRecognizer.h"

#include "platform/AppPaths.h"
#include "platform/PlatformModule.h"
#include "platform/SpeechRecognizerModule.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const char *const kSpeechModelDirectory = "/usr/share/pocketsphinx/model/en-us";
// The decoder's feature frames per second (its default frame rate).
constexpr double kSpeechFramesPerSecond = 100;
// The decoder looks at its voice detector after this many samples at most.
constexpr size_t kSpeechChunkSamples = 1600;

const SpeechDecoderBackend *speechBackend() {
  return PlatformModule::table<SpeechDecoderBackend>(kSpeechModuleName, kSpeechModuleEntry);
}

QString speechModelPath(const char *name) {
  return QStringLiteral("%1/%2").arg(QString::fromUtf8(kSpeechModelDirectory), QString::fromUtf8(name));
}

// Fillers and silences are not words; alternative pronunciations carry "(2)".
std::optional<QString> spokenWord(const char *raw) {
  if (!raw || !*raw) return std::nullopt;
  QString word = QString::fromUtf8(raw);
  if (word.startsWith(u'<') || word.startsWith(u'[') || word.startsWith(u'+')) return std::nullopt;
  if (const qsizetype paren = word.indexOf(u'('); paren > 0) word.truncate(paren);
  return word;
}

// The words of a text as the dictionary spells them: lower case, letters
// and apostrophes only.
QStringList speechDictionaryWords(const QString &text) {
  QString kept;
  for (const QChar c : text) kept.append(c.isLetter() || c == u'\'' || c == u'\u2019' ? c.toLower() : QChar(u' '));
  kept.replace(u'\u2019', u'\'');
  QStringList words;
  for (QString word : kept.split(u' ', Qt::SkipEmptyParts)) {
    while (word.startsWith(u'\'')) word.remove(0, 1);
    while (word.endsWith(u'\'')) word.chop(1);
    if (!word.isEmpty()) words.append(word);
  }
  return words;
}

// A bigram language model in ARPA form that expects `words` in their order
// but lets any of them follow any other.
QByteArray speechScriptLanguageModel(const QStringList &words) {
  QHash<QString, int> unigramCounts;
  QHash<QString, QHash<QString, int>> bigramCounts;
  QStringList order;
  for (qsizetype i = 0; i < words.size(); ++i) {
    if (!unigramCounts.contains(words[i])) order.append(words[i]);
    ++unigramCounts[words[i]];
    if (i + 1 < words.size()) ++bigramCounts[words[i]][words[i + 1]];
  }
  const double total = double(words.size());
  QByteArray unigrams;
  QByteArray bigrams;
  int bigramCount = 0;
  for (const QString &word : order) {
    const double p = 0.5 * unigramCounts[word] / total + 0.5 / double(order.size());
    unigrams += QStringLiteral("%1 %2 -0.3010\n").arg(std::log10(p), 0, 'f', 4).arg(word).toUtf8();
    const auto &next = bigramCounts[word];
    int following = 0;
    for (const int count : next) following += count;
    for (auto it = next.cbegin(); it != next.cend(); ++it) {
      const double q = 0.5 * double(it.value()) / following;
      bigrams += QStringLiteral("%1 %2 %3\n").arg(std::log10(q), 0, 'f', 4).arg(word, it.key()).toUtf8();
      ++bigramCount;
    }
  }
  QByteArray arpa = "\\data\\\n";
  arpa += "ngram 1=" + QByteArray::number(order.size() + 2) + "\n";
  arpa += "ngram 2=" + QByteArray::number(bigramCount) + "\n\n\\1-grams:\n";
  arpa += "-1.0000 </s> 0.0000\n-99.0000 <s> -0.3010\n" + unigrams;
  arpa += "\n\\2-grams:\n" + bigrams + "\n\\end\\\n";
  return arpa;
}

// The words the pronunciation dictionary knows, read once.
const QSet<QString> &speechDictionary() {
  static const QSet<QString> words = [] {
    QSet<QString> known;
    QFile file(speechModelPath("cmudict-en-us.dict"));
    if (!file.open(QIODevice::ReadOnly)) return known;
    const QByteArray all = file.readAll();
    for (const QByteArray &line : all.split('\n')) {
      const qsizetype space = line.indexOf(' ');
      if (space <= 0) continue;
      QByteArray word = line.left(space);
      // Alternative pronunciations are listed as "word(2)".
      if (const qsizetype paren = word.indexOf('('); paren > 0) word.truncate(paren);
      known.insert(QString::fromUtf8(word));
    }
    return known;
  }();
  return words;
}

}  // namespace

QString SpeechHypothesis::text() const {
  QStringList parts;
  for (const RecognizedWord &word : words) parts.append(word.text);
  return parts.join(u' ');
}

struct SpeechRecognizer::Private {
  const SpeechDecoderBackend *backend = nullptr;
  void *decoder = nullptr;
  HypothesisHandler onHypothesis;
  bool utteranceOpen = false;
  bool inSpeech = false;
  qint64 samplesFed = 0;
  qint64 utteranceStartSample = 0;
  QString lastPartial;
  std::vector<std::int16_t> pcm;

  ~Private() {
    if (decoder) backend->close(decoder);
  }

  void openUtterance() {
    backend->startUtterance(decoder);
    utteranceOpen = true;
    inSpeech = false;
    utteranceStartSample = samplesFed;
    lastPartial.clear();
  }

  QList<RecognizedWord> currentWords() {
    QList<RecognizedWord> words;
    const double offset = double(utteranceStartSample) / kSampleRate;
    for (const SpeechDecoderSegment &segment : backend->segments(decoder)) {
      const auto text = spokenWord(segment.word.constData());
      if (!text) continue;
      words.append({*text, offset + segment.startFrame / kSpeechFramesPerSecond,
                    offset + (segment.endFrame + 1) / kSpeechFramesPerSecond});
    }
    return words;
  }

  void closeUtterance() {
    if (!utteranceOpen) return;
    backend->endUtterance(decoder);
    utteranceOpen = false;
    SpeechHypothesis final{currentWords(), true};
    if (!final.words.isEmpty() && onHypothesis) onHypothesis(final);
  }

  void process(const std::int16_t *samples, size_t count) {
    if (!utteranceOpen) openUtterance();
    const bool speaking = backend->process(decoder, samples, count);
    samplesFed += qint64(count);
    if (speaking) inSpeech = true;
    if (inSpeech && !speaking) {
      closeUtterance();
      return;
    }
    if (!inSpeech) return;
    SpeechHypothesis partial{currentWords(), false};
    const QString text = partial.text();
    if (text == lastPartial) return;
    lastPartial = text;
    if (onHypothesis) onHypothesis(partial);
  }
};

SpeechRecognizer::SpeechRecognizer(std::unique_ptr<Private> d) : d(std::move(d)) {}
SpeechRecognizer::~SpeechRecognizer() = default;

bool SpeechRecognizer::isModelAvailable() {
  return QFileInfo(speechModelPath("en-us/mdef")).isFile() && QFileInfo(speechModelPath("en-us.lm.bin")).isFile() &&
         QFileInfo(speechModelPath("cmudict-en-us.dict")).isFile();
}

Result<std::unique_ptr<SpeechRecognizer>> SpeechRecognizer::create(HypothesisHandler onHypothesis,
                                                                   const QString &expectedText) {
  const Failure unavailable{QStringLiteral("The speech model could not be loaded.")};
  if (!isModelAvailable()) return unavailable;
  const SpeechDecoderBackend *backend = speechBackend();
  if (!backend)
    return Failure(unavailable.message, QStringLiteral("The speech recognition module could not be loaded."));
  // A script's own small model loads in a fraction of the time of the whole
  // language's and hears the script far better.
  QString languageModel = speechModelPath("en-us.lm.bin");
  std::optional<QString> scriptModel;
  if (!expectedText.trimmed().isEmpty()) {
    const QSet<QString> &dictionary = speechDictionary();
    QStringList known;
    for (const QString &word : speechDictionaryWords(expectedText))
      if (dictionary.contains(word)) known.append(word);
    if (!known.isEmpty()) {
      if (const Result<QString> made = AppPaths::createTemporaryFile(QStringLiteral("script"), QStringLiteral(".lm")))
        scriptModel = made.value();
      const QByteArray model = speechScriptLanguageModel(known);
      QFile file(scriptModel.value_or(QString()));
      // The decoder reads the file by its name: every byte must be on disk
      // before it does, and a short write (a full disk) is no model.
      const bool written =
          scriptModel && file.open(QIODevice::WriteOnly) && file.write(model) == model.size() && file.flush();
      file.close();
      if (!written) {
        if (scriptModel) QFile::remove(*scriptModel);
        return unavailable;
      }
      languageModel = *scriptModel;
    }
  }
  auto d = std::make_unique<Private>();
  d->backend = backend;
  const QByteArray hmm = QFile::encodeName(speechModelPath("en-us"));
  const QByteArray lm = QFile::encodeName(languageModel);
  const QByteArray dict = QFile::encodeName(speechModelPath("cmudict-en-us.dict"));
  d->decoder = backend->open(hmm, lm, dict);
  if (scriptModel) QFile::remove(*scriptModel);
  if (!d->decoder) return unavailable;
  d->onHypothesis = std::move(onHypothesis);
  return std::unique_ptr<SpeechRecognizer>(new SpeechRecognizer(std::move(d)));
}

void SpeechRecognizer::feed(std::span<const float> samples) {
  while (!samples.empty()) {
    const size_t count = std::min(samples.size(), kSpeechChunkSamples);
    d->pcm.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const float clamped = std::clamp(samples[i], -1.0f, 1.0f);
      d->pcm[i] = std::int16_t(std::lround(clamped * 32767.0f));
    }
    d->process(d->pcm.data(), count);
    samples = samples.subspan(count);
  }
}

void SpeechRecognizer::finish() { d->closeUtterance(); }

Result<QList<RecognizedWord>> SpeechRecognizer::transcribe(std::span<const float> samples) {
  QList<RecognizedWord> words;
  auto recognizer = create([&words](const SpeechHypothesis &hypothesis) {
    if (hypothesis.isFinal) words.append(hypothesis.words);
  });
  if (!recognizer) return recognizer.error();
  (*recognizer)->feed(samples);
  (*recognizer)->finish();
  return words;
}
