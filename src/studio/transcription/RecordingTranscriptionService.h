#pragma once

#include "media/MovieProbe.h"
#include "platform/Result.h"
#include "platform/SpeechRecognizer.h"
#include "studio/transcription/RecordingTranscriptWord.h"
#include "studio/transcription/SubtitleTimeline.h"

#include <QFuture>
#include <QList>
#include <QLocale>

#include <functional>
#include <optional>
#include <vector>

class QThreadPool;

// The narration of a recording as timed words and the caption lines grouped from them.
struct RecordingTranscript {
  std::vector<RecordingTranscriptWord> words;
  std::vector<RecordingSubtitleCue> cues;
  bool operator==(const RecordingTranscript &) const = default;
};

// Turns the narration of a screen movie into a transcript, on the device.
// Recognition here is English only; every user gets the English model.
namespace RecordingTranscriptionService {

// Kinds of the failures this service raises itself (Failure::kind).
enum class TranscriptionError {
  noNarrationTrack = 1,
  unsupportedLocale,
  narrationUnreadable,
  noSpeechDetected,
  speechModelMissing,
};

[[nodiscard]] QString description(TranscriptionError error);

// The languages the installed speech model recognises.
[[nodiscard]] QList<QLocale> supportedLocales();
// The current locale when supported, else one of its language, else English; nothing otherwise.
[[nodiscard]] std::optional<QLocale> resolveLocale(const QList<QLocale> &supported, const QLocale &current);
[[nodiscard]] Result<QLocale> resolveLocale();

// The audio track (by its place among the audio tracks) holding the
// narration: with several, the first mono one, else the last.
[[nodiscard]] std::optional<int> narrationTrack(const QList<MovieProbe::AudioTrack> &tracks);

// Recognised words as transcript words `offset` seconds into the movie:
// each after the first carries its separating space.
[[nodiscard]] std::vector<RecordingTranscriptWord> transcriptWords(const QList<RecognizedWord> &recognized,
                                                                   double offset);
// Groups words into caption lines of at most 42 characters and 4 s, broken at pauses over 0.9 s.
[[nodiscard]] std::vector<RecordingSubtitleCue> makeCues(const std::vector<RecordingTranscriptWord> &words);

// The whole transcription on the calling thread. `progress` hears the share
// of the narration read (0 to 1); when `isCanceled` answers true the work
// stops and fails.
[[nodiscard]] Result<RecordingTranscript> transcribe(const QString &screenMoviePath,
                                                     const std::function<void(double)> &progress = {},
                                                     const std::function<bool()> &isCanceled = {});

// The same on `pool`. Progress runs from 0 to 1000; a cancelled future gets
// no result.
[[nodiscard]] QFuture<Result<RecordingTranscript>> start(QThreadPool &pool, const QString &screenMoviePath);

}  // namespace RecordingTranscriptionService
