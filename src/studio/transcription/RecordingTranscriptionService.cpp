#include "RecordingTranscriptionService.h"

#include "media/MovieReader.h"

#include <QCoreApplication>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace RecordingTranscriptionService {

namespace {

constexpr int kTranscriptMaximumCueCharacters = 42;
constexpr double kTranscriptPauseSeconds = 0.9;
constexpr double kTranscriptLongestCueSeconds = 4.0;
constexpr double kTranscriptShortestCueSeconds = 0.8;
// A gap in the decoded sound longer than this is fed as silence, so word times stay movie times.
constexpr double kTranscriptGapSeconds = 0.02;

Failure transcriptionFailure(TranscriptionError error, QString cause = {}) {
  return Failure(error, description(error), std::move(cause));
}

QString trimmedOfSpaces(const QString &text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  const auto isSpace = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != u'\u2028'; };
  while (from < to && isSpace(text.at(from))) ++from;
  while (to > from && isSpace(text.at(to - 1))) --to;
  return text.mid(from, to - from);
}

}  // namespace

QString description(TranscriptionError error) {
  switch (error) {
    case TranscriptionError::noNarrationTrack:
      return QCoreApplication::translate("Studio", "This recording has no microphone audio to transcribe.");
    case TranscriptionError::unsupportedLocale:
      return QCoreApplication::translate("Studio", "On-device transcription isn\u2019t available for your language yet.");
    case TranscriptionError::narrationUnreadable:
      return QCoreApplication::translate("Studio", "The narration audio could not be read.");
    case TranscriptionError::noSpeechDetected:
      return QCoreApplication::translate("Studio", "No speech was detected in the narration.");
    case TranscriptionError::speechModelMissing:
      return QCoreApplication::translate(
          "Studio", "Transcription needs the English speech model, which is not installed. Speech recognition is "
                    "available in English only.");
  }
  return {};
}

QList<QLocale> supportedLocales() {
  if (!SpeechRecognizer::isModelAvailable()) return {};
  return {QLocale(QLocale::English, QLocale::UnitedStates)};
}

std::optional<QLocale> resolveLocale(const QList<QLocale> &supported, const QLocale &current) {
  for (const QLocale &locale : supported)
    if (locale.bcp47Name() == current.bcp47Name()) return locale;
  for (const QLocale &locale : supported)
    if (locale.language() == current.language()) return locale;
  for (const QLocale &locale : supported)
    if (locale.language() == QLocale::English) return locale;
  return std::nullopt;
}

Result<QLocale> resolveLocale() {
  if (const auto locale = resolveLocale(supportedLocales(), QLocale())) return *locale;
  return transcriptionFailure(TranscriptionError::unsupportedLocale);
}

std::optional<int> narrationTrack(const QList<MovieProbe::AudioTrack> &tracks) {
  if (tracks.isEmpty()) return std::nullopt;
  if (tracks.size() >= 2)
    for (qsizetype i = 0; i < tracks.size(); ++i)
      if (tracks[i].channels == 1) return int(i);
  return int(tracks.size() - 1);
}

std::vector<RecordingTranscriptWord> transcriptWords(const QList<RecognizedWord> &recognized, double offset) {
  std::vector<RecordingTranscriptWord> words;
  for (const RecognizedWord &word : recognized) {
    const double start = offset + word.start;
    const double end = offset + word.end;
    if (!std::isfinite(start) || !std::isfinite(end) || word.text.isEmpty()) continue;
    words.push_back({words.empty() ? word.text : QLatin1Char(' ') + word.text, start, std::max(start, end)});
  }
  return words;
}

std::vector<RecordingSubtitleCue> makeCues(const std::vector<RecordingTranscriptWord> &words) {
  std::vector<RecordingSubtitleCue> cues;
  QString pending;
  double start = 0;
  double end = 0;
  const auto close = [&] {
    const QString text = pending.trimmed();
    if (!text.isEmpty())
      cues.push_back({QUuid::createUuid(), start, std::max(end, start + kTranscriptShortestCueSeconds), text});
    pending.clear();
  };
  for (const RecordingTranscriptWord &word : words) {
    const qsizetype n = trimmedOfSpaces(word.text).size();
    if (!pending.isEmpty() && (pending.size() + n > kTranscriptMaximumCueCharacters ||
                               word.start - end > kTranscriptPauseSeconds ||
                               word.end - start > kTranscriptLongestCueSeconds))
      close();
    if (pending.isEmpty()) {
      start = word.start;
      end = word.end;
    }
    pending += word.text;
    end = std::max(end, word.end);
  }
  close();
  return cues;
}

Result<RecordingTranscript> transcribe(const QString &screenMoviePath, const std::function<void(double)> &progress,
                                       const std::function<bool()> &isCanceled) {
  // Before any file is read: without the model nothing can be heard.
  if (!SpeechRecognizer::isModelAvailable()) return transcriptionFailure(TranscriptionError::speechModelMissing);
  const auto probe = MovieProbe::probe(screenMoviePath);
  if (!probe) return transcriptionFailure(TranscriptionError::narrationUnreadable);
  const auto track = narrationTrack(probe->audioTracks);
  if (!track) return transcriptionFailure(TranscriptionError::noNarrationTrack);
  if (auto locale = resolveLocale(); !locale) return locale.error();

  MovieReader::Options options;
  options.streams = MovieReader::Streams::audio;
  options.audioSampleRate = SpeechRecognizer::kSampleRate;
  options.audioTrack = *track;
  auto reader = MovieReader::open(screenMoviePath, options);
  if (!reader || !(*reader)->hasAudio())
    return transcriptionFailure(TranscriptionError::narrationUnreadable, reader ? QString() : reader.error().message);

  QList<RecognizedWord> recognized;
  auto recognizer = SpeechRecognizer::create([&recognized](const SpeechHypothesis &hypothesis) {
    if (hypothesis.isFinal) recognized.append(hypothesis.words);
  });
  if (!recognizer) return transcriptionFailure(TranscriptionError::speechModelMissing, recognizer.error().message);

  // The narration keeps its place in the movie: its first sound sets the
  // offset of the recogniser's times, and gaps are fed as silence.
  const double duration = probe->durationSeconds.value_or(0);
  std::optional<double> offset;
  qint64 fed = 0;
  std::vector<float> mono;
  while (auto chunk = (*reader)->nextAudioChunk()) {
    if (isCanceled && isCanceled()) return Failure(QStringLiteral("The transcription was cancelled."));
    const double time = std::chrono::duration<double>(chunk->time).count();
    if (!offset) offset = time;
    const double position = *offset + double(fed) / SpeechRecognizer::kSampleRate;
    mono.clear();
    if (time - position > kTranscriptGapSeconds)
      mono.assign(std::size_t(std::llround((time - position) * SpeechRecognizer::kSampleRate)), 0.0f);
    const qsizetype frames = chunk->frameCount();
    for (qsizetype i = 0; i < frames; ++i)
      mono.push_back(0.5f * (chunk->samples[std::size_t(2 * i)] + chunk->samples[std::size_t(2 * i + 1)]));
    (*recognizer)->feed(mono);
    fed += qint64(mono.size());
    if (progress && duration > 0) progress(std::clamp(time / duration, 0.0, 1.0));
  }
  if (const QString error = (*reader)->lastError(); !error.isEmpty())
    return transcriptionFailure(TranscriptionError::narrationUnreadable, error);
  (*recognizer)->finish();
  if (progress) progress(1);

  RecordingTranscript transcript;
  transcript.words = transcriptWords(recognized, offset.value_or(0));
  transcript.cues = makeCues(transcript.words);
  if (transcript.cues.empty()) return transcriptionFailure(TranscriptionError::noSpeechDetected);
  return transcript;
}

QFuture<Result<RecordingTranscript>> start(QThreadPool &pool, const QString &screenMoviePath) {
  return QtConcurrent::run(&pool, [screenMoviePath](QPromise<Result<RecordingTranscript>> &promise) {
    promise.setProgressRange(0, 1000);
    auto result = transcribe(
        screenMoviePath, [&promise](double share) { promise.setProgressValue(int(std::lround(share * 1000))); },
        [&promise] { return promise.isCanceled(); });
    if (!promise.isCanceled()) promise.addResult(std::move(result));
  });
}

}  // namespace RecordingTranscriptionService
