#include "studio/transcription/RecordingTranscriptionService.h"

#include "support/SpokenAudio.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

using TranscriptionError = RecordingTranscriptionService::TranscriptionError;

RecordingTranscriptWord timedWord(const char *text, double start, double end) {
  return {QString::fromUtf8(text), start, end};
}

TEST(RecordingTranscription, WordsAreGroupedIntoCues) {
  const auto two = RecordingTranscriptionService::makeCues({timedWord(" so", 0, 0.4), timedWord(" it", 0.5, 0.9)});
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].text, "so it");
  EXPECT_DOUBLE_EQ(two[0].start, 0);
  EXPECT_DOUBLE_EQ(two[0].end, 0.9);

  const auto single = RecordingTranscriptionService::makeCues({timedWord(" hi", 1.0, 1.2)});
  ASSERT_EQ(single.size(), 1u);
  EXPECT_DOUBLE_EQ(single[0].end, 1.8) << "no cue shorter than 0.8 s";

  const QString fortyOne = QStringLiteral(" ") + QString(40, u'a');
  struct CueBreakRow {
    const char *why;
    std::vector<RecordingTranscriptWord> words;
    std::size_t cues;
  };
  const std::vector<CueBreakRow> rows{
      {"pause over 0.9 s", {timedWord(" a", 0, 1.0625), timedWord(" b", 2.0, 2.2)}, 2},
      {"pause under 0.9 s", {timedWord(" a", 0, 1.125), timedWord(" b", 2.0, 2.2)}, 1},
      {"longer than 4 s", {timedWord(" a", 0, 0.5), timedWord(" b", 1.2, 2.0), timedWord(" c", 2.5, 4.1)}, 2},
      {"42 characters fit", {{fortyOne, 0, 0.5}, timedWord(" b", 0.6, 0.7)}, 1},
      {"43 do not", {{fortyOne + u'a', 0, 0.5}, timedWord(" b", 0.6, 0.7)}, 2},
      {"blank words make no cue", {timedWord(" ", 0, 0.5), timedWord("  ", 0.6, 0.7)}, 0},
  };
  for (const CueBreakRow &row : rows)
    EXPECT_EQ(RecordingTranscriptionService::makeCues(row.words).size(), row.cues) << row.why;
}

TEST(RecordingTranscription, RecognisedWordsBecomeTranscriptWords) {
  const auto words = RecordingTranscriptionService::transcriptWords(
      {{"first", 0.1, 0.4}, {"back", 0.6, 0.5}, {"lost", std::nan(""), 1}, {"third", 1.0, 1.3}}, 0.5);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].text, "first");
  EXPECT_EQ(words[1].text, " back") << "words carry their separating space";
  EXPECT_DOUBLE_EQ(words[0].start, 0.6) << "in movie time";
  EXPECT_DOUBLE_EQ(words[1].end, words[1].start) << "an end before the start is raised to it";
}

TEST(RecordingTranscription, LanguagesAndNarrationTracks) {
  const QLocale usEnglish("en_US"), britishEnglish("en_GB"), german("de_DE");
  struct LocaleRow {
    QList<QLocale> supported;
    QLocale current;
    std::optional<QLocale> chosen;
  };
  for (const LocaleRow &row : std::vector<LocaleRow>{{{usEnglish, britishEnglish}, QLocale("en_GB"), britishEnglish},
                                                     {{german}, QLocale("de_AT"), german},
                                                     {{german, usEnglish}, QLocale("ja_JP"), usEnglish},
                                                     {{german}, QLocale("ja_JP"), std::nullopt}})
    EXPECT_EQ(RecordingTranscriptionService::resolveLocale(row.supported, row.current), row.chosen)
        << row.current.bcp47Name().toStdString();

  using Track = MovieProbe::AudioTrack;
  struct TrackRow {
    QList<Track> tracks;
    std::optional<int> chosen;
  };
  for (const TrackRow &row : std::vector<TrackRow>{{{}, std::nullopt},
                                                   {{{2, 48000}}, 0},
                                                   {{{2, 48000}, {1, 48000}}, 1},
                                                   {{{2, 48000}, {2, 48000}}, 1},
                                                   {{{1, 48000}, {1, 48000}}, 0}})
    EXPECT_EQ(RecordingTranscriptionService::narrationTrack(row.tracks), row.chosen) << row.tracks.size();
}

const char *const kNarrationScript =
    "Good morning everyone. Thank you for joining the meeting today. "
    "First we will look at the numbers from last month.";

class RecordingTranscriptionMovieTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!SpeechRecognizer::isModelAvailable()) GTEST_SKIP() << "the speech model is not installed";
    if (QStandardPaths::findExecutable("espeak-ng").isEmpty() || QStandardPaths::findExecutable("ffmpeg").isEmpty())
      GTEST_SKIP() << "espeak-ng or ffmpeg is not installed";
    folder = testsupport::outputDir(QStringLiteral("transcription"));
  }

  // A movie with a silent stereo track first and a mono narration second,
  // whose speech starts after `silence` seconds: as silence at the start of
  // the track, or with `trackStartsLate` as the track's own start in the movie.
  QString narratedMovie(const QString &name, const QString &script, double silence, bool trackStartsLate = false) {
    const QString speech = folder + "/" + name + ".wav";
    const QString movie = folder + "/" + name + ".mov";
    if (QProcess::execute("espeak-ng", {"-v", "en-us", "-s", "150", "-w", speech, script}) != 0) return {};
    QStringList arguments{"-y", "-loglevel", "error", "-f", "lavfi", "-i", "color=c=black:s=160x96:r=10", "-f",
                          "lavfi", "-i", "anullsrc=r=48000:cl=stereo"};
    if (trackStartsLate)
      arguments << "-itsoffset" << QString::number(silence) << "-i" << speech << "-map" << "0:v" << "-map" << "1:a"
                << "-map" << "2:a";
    else
      arguments << "-i" << speech << "-filter_complex"
                << QStringLiteral("[2:a]adelay=%1|%1[n]").arg(int(silence * 1000)) << "-map" << "0:v" << "-map"
                << "1:a" << "-map" << "[n]";
    arguments << "-c:v" << "libx264" << "-pix_fmt" << "yuv420p" << "-c:a" << "aac" << "-ar" << "48000" << "-ac:a:0"
              << "2" << "-ac:a:1" << "1" << "-shortest" << movie;
    const int status = QProcess::execute("ffmpeg", arguments);
    return status == 0 ? movie : QString();
  }

  QString folder;
};

TEST_F(RecordingTranscriptionMovieTest, NarrationIsTranscribedInMovieTime) {
  const QString movie = narratedMovie("narrated", QString::fromUtf8(kNarrationScript), 1.5);
  ASSERT_FALSE(movie.isEmpty());
  const auto before = QDir(QDir::tempPath()).entryList(QDir::Files);
  std::vector<double> shares;
  const auto transcript =
      RecordingTranscriptionService::transcribe(movie, [&shares](double share) { shares.push_back(share); });
  ASSERT_TRUE(transcript) << transcript.error().message.toStdString();
  ASSERT_FALSE(transcript->words.empty());
  EXPECT_GE(transcript->words.front().start, 1.4) << "the words start after the silence";
  for (std::size_t i = 1; i < transcript->words.size(); ++i)
    EXPECT_GE(transcript->words[i].start, transcript->words[i - 1].start) << "in spoken order";
  QString heard;
  for (const auto &word : transcript->words) heard += word.text;
  const double accuracy = spokenWordAccuracy(spokenLowerWords(QString::fromUtf8(kNarrationScript)), spokenLowerWords(heard));
  RecordProperty("word_accuracy", QString::number(accuracy, 'f', 2).toStdString());
  // The whole-language model hears synthetic speech poorly; this guards against losing or reordering words.
  EXPECT_GE(accuracy, 0.2) << heard.toStdString();
  ASSERT_FALSE(transcript->cues.empty());
  EXPECT_DOUBLE_EQ(transcript->cues.front().start, transcript->words.front().start);
  ASSERT_FALSE(shares.empty());
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  EXPECT_DOUBLE_EQ(shares.back(), 1);
  EXPECT_EQ(QDir(QDir::tempPath()).entryList(QDir::Files), before) << "nothing is left behind";
}

TEST_F(RecordingTranscriptionMovieTest, MoviesWithoutSpeechOrSound) {
  const QString quiet = folder + "/quiet.mov";
  ASSERT_EQ(QProcess::execute("ffmpeg", {"-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                         "color=c=black:s=160x96:r=10:d=2", "-f", "lavfi", "-i",
                                         "anullsrc=r=48000:cl=mono:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                         "-c:a", "aac", "-shortest", quiet}),
            0);
  const auto silent = RecordingTranscriptionService::transcribe(quiet);
  ASSERT_FALSE(silent);
  EXPECT_EQ(silent.error().kind<TranscriptionError>(), TranscriptionError::noSpeechDetected);
  EXPECT_EQ(silent.error().message, "No speech was detected in the narration.");

  const QString mute = folder + "/mute.mov";
  ASSERT_EQ(QProcess::execute("ffmpeg", {"-y", "-loglevel", "error", "-f", "lavfi", "-i",
                                         "color=c=black:s=160x96:r=10:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                         mute}),
            0);
  const auto noTrack = RecordingTranscriptionService::transcribe(mute);
  ASSERT_FALSE(noTrack);
  EXPECT_EQ(noTrack.error().kind<TranscriptionError>(), TranscriptionError::noNarrationTrack);

  const auto missing = RecordingTranscriptionService::transcribe(folder + "/absent.mov");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind<TranscriptionError>(), TranscriptionError::narrationUnreadable);
}

TEST_F(RecordingTranscriptionMovieTest, AWorkerReportsProgressAndCanBeCancelled) {
  const QString movie = narratedMovie("worker", QStringLiteral("Hello there, this runs on a worker."), 1.0, true);
  ASSERT_FALSE(movie.isEmpty());
  auto future = RecordingTranscriptionService::start(*QThreadPool::globalInstance(), movie);
  future.waitForFinished();
  ASSERT_EQ(future.resultCount(), 1);
  ASSERT_TRUE(future.result()) << future.result().error().message.toStdString();
  EXPECT_GE(future.result()->words.front().start, 0.95) << "a narration starting late keeps its place in the movie";
  EXPECT_EQ(future.progressValue(), 1000);

  auto cancelled = RecordingTranscriptionService::start(*QThreadPool::globalInstance(), movie);
  cancelled.cancel();
  cancelled.waitForFinished();
  EXPECT_EQ(cancelled.resultCount(), 0) << "a cancelled transcription hands back nothing";

  // Cancelling while the narration is read stops at the next piece of sound.
  int reports = 0;
  const auto stopped = RecordingTranscriptionService::transcribe(
      movie, [&reports](double) { ++reports; }, [&reports] { return reports >= 1; });
  EXPECT_FALSE(stopped);
  EXPECT_EQ(reports, 1);
}

}  // namespace
