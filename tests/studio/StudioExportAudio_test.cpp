#include "studio/export/StudioAudioFileExporter.h"
#include "studio/export/StudioExportAudio.h"
#include "studio/export/StudioExportFiles.h"

#include "StudioExportFixtures.h"
#include "support/MovieInspection.h"
#include "support/RecordedMovie.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace exportfixture;

namespace {

struct LimitCase {
  const char *name;
  float in;
  float low;
  float high;
};

const LimitCase kLimitCases[] = {
    {"QuietUnchanged", 0.5f, 0.5f, 0.5f},     {"AtTheKneeUnchanged", 0.9f, 0.9f, 0.9f},
    {"FullScaleBent", 1.0f, 0.97f, 0.98f},    {"DoubleStaysBelowOne", 2.0f, 0.99f, 1.0f},
    {"NegativeMirrors", -2.0f, -1.0f, -0.99f}, {"NotANumberIsSilence", std::nanf(""), 0.0f, 0.0f},
};

class SoftLimiter : public testing::TestWithParam<LimitCase> {};

TEST_P(SoftLimiter, LeavesQuietSoundAndBendsLoudSoundBelowFullScale) {
  const float out = StudioExportAudio::softLimited(GetParam().in);
  EXPECT_GE(out, GetParam().low);
  EXPECT_LE(out, GetParam().high);
}

INSTANTIATE_TEST_SUITE_P(Samples, SoftLimiter, testing::ValuesIn(kLimitCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Sign changes per second of the left channel: twice the tone's frequency.
double crossingsPerSecond(const std::vector<float> &stereo) {
  int crossings = 0;
  for (std::size_t i = 2; i < stereo.size(); i += 2)
    if ((stereo[i - 2] < 0) != (stereo[i] < 0)) ++crossings;
  return crossings / (double(stereo.size() / 2) / StudioExportAudio::kSampleRate);
}

float peak(const std::vector<float> &stereo, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float most = 0;
  for (std::size_t i = from; i < std::min(to, stereo.size()); ++i) most = std::max(most, std::abs(stereo[i]));
  return most;
}

std::vector<float> everything(StudioExportAudio &audio) {
  std::vector<float> all;
  while (true) {
    const auto chunk = audio.next(4096);
    if (chunk.empty()) break;
    all.insert(all.end(), chunk.begin(), chunk.end());
  }
  return all;
}

class StudioExportSound : public testing::Test {
protected:
  QString movie(const QString &name, double seconds, double toneHz, bool video = true, bool audio = true) {
    testmovie::Recipe recipe;
    recipe.seconds = seconds;
    recipe.toneHz = toneHz;
    recipe.video = video;
    recipe.audio = audio;
    return writtenMovie(m_folder.filePath(name), recipe);
  }
  StudioExportAudio::Inputs inputs(const QString &screen, RecordingClipTimeline timeline) {
    StudioExportAudio::Inputs made;
    made.screenPath = screen;
    made.clipTimeline = std::move(timeline);
    return made;
  }
  QTemporaryDir m_folder;
};

TEST_F(StudioExportSound, ALoudVolumeIsSoftLimitedRatherThanClipped) {
  const QString screen = movie(QStringLiteral("screen.mov"), 1, 440);
  auto loud = inputs(screen, RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, 1));
  loud.volume = 2;
  auto opened = StudioExportAudio::open(loud);
  ASSERT_TRUE(opened && *opened);
  const std::vector<float> samples = everything(**opened);
  EXPECT_EQ(samples.size(), std::size_t(48000 * 2));
  const float top = peak(samples);
  EXPECT_GT(top, 0.9f) << "louder than the 0.5 tone";
  EXPECT_LT(top, 1.0f) << "never full scale";
  // A bent wave has no flat tops: no two neighbouring samples sit at the same extreme.
  int flat = 0;
  for (std::size_t i = 2; i < samples.size(); i += 2)
    if (std::abs(samples[i]) > 0.98f && samples[i] == samples[i - 2]) ++flat;
  EXPECT_EQ(flat, 0);
}

TEST_F(StudioExportSound, ANarrationPlaysFromItsStartAndStopsAtTheEditsEnd) {
  const QString screen = movie(QStringLiteral("screen.mov"), 4, 440);
  const QString narration = movie(QStringLiteral("voice.m4a"), 6, 1500, false);
  RecordingClipTimeline cut;
  cut.segments = {RecordingClipSegment{QUuid::createUuid(), 0, 1, 1}, RecordingClipSegment{QUuid::createUuid(), 3, 4, 1}};
  auto narrated = inputs(screen, cut.normalized(4));
  narrated.replacementPath = narration;
  auto opened = StudioExportAudio::open(narrated);
  ASSERT_TRUE(opened && *opened);
  const std::vector<float> samples = everything(**opened);
  EXPECT_EQ(samples.size(), std::size_t(2 * 48000 * 2)) << "as long as the edit, not the narration";
  EXPECT_NEAR(crossingsPerSecond(samples), 3000, 60) << "the narration's tone, not the recording's";
}

TEST_F(StudioExportSound, AddedClipsFadeInOverTheRecordingAndMissingFilesAreLeftOut) {
  const QString screen = movie(QStringLiteral("screen.mov"), 3, 440, true, false);
  QDir(m_folder.path()).mkdir(QStringLiteral("media"));
  movie(QStringLiteral("media/music.m4a"), 3, 660, false);
  RecordingAudioClip music;
  music.id = QUuid::createUuid();
  music.fileName = QStringLiteral("music.m4a");
  music.start = 1;
  music.trimStart = 0;
  music.trimEnd = 2;
  music.fadeIn = 0.5;
  RecordingAudioClip gone = music;
  gone.id = QUuid::createUuid();
  gone.fileName = QStringLiteral("deleted.m4a");
  auto mixed = inputs(screen, RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, 3));
  mixed.clips = {music, gone};
  mixed.mediaDirectory = m_folder.filePath(QStringLiteral("media"));
  auto opened = StudioExportAudio::open(mixed);
  ASSERT_TRUE(opened && *opened);
  const std::vector<float> samples = everything(**opened);
  const auto at = [](double seconds) { return std::size_t(seconds * 48000) * 2; };
  EXPECT_EQ(peak(samples, 0, at(1)), 0.0f) << "silence before the clip (the recording has no sound)";
  EXPECT_NEAR(peak(samples, at(1.2), at(1.3)), 0.5f * 0.5f, 0.06f) << "half way through the fade";
  EXPECT_NEAR(peak(samples, at(2), at(2.5)), 0.5f, 0.03f) << "after the fade";

  mixed.mediaDirectory.reset();
  auto withoutMedia = StudioExportAudio::open(mixed);
  ASSERT_TRUE(withoutMedia);
  EXPECT_FALSE(*withoutMedia) << "no media folder, no clips, and the recording has no sound";
}

TEST_F(StudioExportSound, SoundOnlyFilesInBothFormats) {
  const QString screen = movie(QStringLiteral("screen.mov"), 2, 440);
  for (const auto format : {RecordingAudioFormat::m4a, RecordingAudioFormat::wav}) {
    RecordingAudioExporter::Configuration configuration;
    configuration.screenURL = QUrl::fromLocalFile(screen);
    configuration.clipTimeline = RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, 2);
    configuration.format = format;
    std::vector<double> progress;
    const auto exported = StudioAudioFileExporter::run(configuration, [&](double value) { progress.push_back(value); }, nullptr);
    ASSERT_TRUE(exported) << exported.errorMessage().toStdString();
    EXPECT_TRUE(exported->toLocalFile().endsWith(QLatin1Char('.') + enumName(format)));
    const auto inspected = movietest::inspect(exported->toLocalFile());
    EXPECT_TRUE(inspected.ofType(AVMEDIA_TYPE_VIDEO).isEmpty());
    const auto audio = inspected.ofType(AVMEDIA_TYPE_AUDIO);
    ASSERT_EQ(audio.size(), 1);
    EXPECT_EQ(audio[0].codec, format == RecordingAudioFormat::wav ? QStringLiteral("pcm_s16le") : QStringLiteral("aac"));
    EXPECT_EQ(audio[0].sampleRate, 48000);
    EXPECT_EQ(audio[0].channels, 2);
    EXPECT_NEAR(inspected.duration, 2, 0.05);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_LE(*std::max_element(progress.begin(), progress.end() - 1), 0.98);
    QFile::remove(exported->toLocalFile());
  }
}

TEST_F(StudioExportSound, ASilentRecordingHasNothingToExportUnlessANarrationReplacesIt) {
  const QString screen = movie(QStringLiteral("screen.mov"), 2, 440, true, false);
  RecordingAudioExporter::Configuration configuration;
  configuration.screenURL = QUrl::fromLocalFile(screen);
  configuration.clipTimeline = RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, 2);
  const auto silent = StudioAudioFileExporter::run(configuration, {}, nullptr);
  ASSERT_FALSE(silent);
  EXPECT_EQ(silent.errorMessage(), QStringLiteral("This recording has no audio to export."));
  configuration.replacementURL = QUrl::fromLocalFile(movie(QStringLiteral("voice.m4a"), 3, 440, false));
  const auto narrated = StudioAudioFileExporter::run(configuration, {}, nullptr);
  ASSERT_TRUE(narrated) << narrated.errorMessage().toStdString();
  EXPECT_NEAR(movietest::inspect(narrated->toLocalFile()).duration, 2, 0.05);
  QFile::remove(narrated->toLocalFile());
}

TEST_F(StudioExportSound, ACancelledSoundExportLeavesNoFile) {
  const QString screen = movie(QStringLiteral("screen.mov"), 2, 440);
  RecordingAudioExporter::Configuration configuration;
  configuration.screenURL = QUrl::fromLocalFile(screen);
  configuration.clipTimeline = RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, 2);
  auto cancel = std::make_shared<RecordingAudioExporter::CancelFlag>();
  const QStringList before = filesIn(StudioExportFiles::temporaryFolder());
  const auto cancelled = StudioAudioFileExporter::run(configuration, [&](double value) {
    if (value > 0.2) cancel->cancel();
  }, cancel);
  ASSERT_FALSE(cancelled);
  EXPECT_TRUE(RecordingAudioExporter::isCancellation(cancelled.error()));
  EXPECT_EQ(filesIn(StudioExportFiles::temporaryFolder()), before);
}

// A recording keeps system sound and microphone on two tracks; the sound
// export read the first and never had the microphone.
TEST_F(StudioExportSound, BothTracksOfARecordingAreInTheSoundFileEachAtItsTimeThroughTheEdit) {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(320, 180);
  recipe.seconds = 4;
  recipe.moving = {{0, 0.5}};
  recipe.flashes = {1.5, 3.2};
  // The microphone started late, as a real one does.
  recipe.microphoneGaps = {{0, 1.1}};
  const auto &recorded = recordedmovie::shared(QStringLiteral("sound-export.mov"), recipe);
  RecordingClipTimeline edit;
  edit.segments = {{QUuid::createUuid(), 0.8, 2.0, 1}, {QUuid::createUuid(), 2.5, 4.0, 1}};
  for (const auto format : {RecordingAudioFormat::m4a, RecordingAudioFormat::wav}) {
    RecordingAudioExporter::Configuration configuration;
    configuration.screenURL = QUrl::fromLocalFile(recorded.path);
    configuration.clipTimeline = edit;
    configuration.format = format;
    const auto exported = StudioAudioFileExporter::run(configuration, {}, nullptr);
    ASSERT_TRUE(exported) << exported.errorMessage().toStdString();
    std::vector<float> samples = movietest::decodeSound(exported->toLocalFile()).samples;
    if (format == RecordingAudioFormat::wav) {
      // decodeSound keeps planar float only: read the integers of the first channel here.
      const QByteArray bytes = testsupport::readFile(exported->toLocalFile());
      const qsizetype data = bytes.indexOf("data") + 8;
      for (qsizetype i = data; i + 3 < bytes.size(); i += 4)
        samples.push_back(float(qint16(quint16(uchar(bytes[i])) | quint16(uchar(bytes[i + 1])) << 8)) / 32767.0f);
    }
    ASSERT_FALSE(samples.empty()) << enumName(format).toStdString();
    // 1.5 s plays 0.7 s into the edit, 3.2 s at 1.2 + 0.7 s.
    for (const double hz : {recipe.systemToneHz, recipe.microphoneToneHz}) {
      EXPECT_NEAR(recordedmovie::toneOnset(samples, 1, 48000, 0, hz), 0.7, 0.005) << enumName(format).toStdString() << hz;
      EXPECT_NEAR(recordedmovie::toneOnset(samples, 1, 48000, 0, hz, 1.0), 1.9, 0.005) << enumName(format).toStdString() << hz;
    }
    QFile::remove(exported->toLocalFile());
  }
}

TEST_F(StudioExportSound, TheVolumeScalesBothTracksOfARecording) {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(320, 180);
  recipe.seconds = 2;
  recipe.moving = {{0, 0.5}};
  recipe.flashes = {0.5};
  const auto &recorded = recordedmovie::shared(QStringLiteral("sound-volume.mov"), recipe);
  const auto level = [&](double volume) {
    auto made = inputs(recorded.path, RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, 2));
    made.volume = volume;
    auto opened = StudioExportAudio::open(made);
    EXPECT_TRUE(opened && *opened);
    const auto samples = opened && *opened ? everything(**opened) : std::vector<float>{};
    return peak(samples, std::size_t(0.55 * 48000) * 2, std::size_t(0.7 * 48000) * 2);
  };
  const float full = level(1);
  // The system tone (0.5) and the microphone's (0.5, at -3 dB on each side) add up.
  EXPECT_GT(full, 0.6f);
  EXPECT_NEAR(level(0.5), full * 0.5f, 0.02f);
}

}  // namespace
