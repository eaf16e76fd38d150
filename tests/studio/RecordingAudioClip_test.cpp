#include "studio/lanes/RecordingAudioClip.h"
#include "studio/lanes/StudioMediaFiles.h"

#include "media/TestMovie.h"
#include "platform/JsonReader.h"
#include "support/TestEnvironment.h"

#include <QThreadPool>

#include "support/RecordedMovie.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

RecordingAudioClip audioClip(double start, double trimStart, double trimEnd, double fadeIn = 0, double fadeOut = 0) {
  RecordingAudioClip clip;
  clip.id = QUuid::createUuid();
  clip.fileName = QStringLiteral("music.m4a");
  clip.start = start;
  clip.trimStart = trimStart;
  clip.trimEnd = trimEnd;
  clip.fileDuration = trimEnd;
  clip.fadeIn = fadeIn;
  clip.fadeOut = fadeOut;
  return clip;
}

TEST(AudioClipJson, DefaultsAndRequiredKeys) {
  JsonReader reader;
  const auto decoded =
      RecordingAudioClip::fromJson(QJsonObject{{"fileName", "a.wav"}, {"start", 2}, {"trimEnd", 6}}, reader);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->displayName, QStringLiteral("a.wav"));
  EXPECT_EQ(decoded->fileDuration, 6);
  EXPECT_EQ(decoded->trimStart, 0);
  EXPECT_EQ(decoded->volume, 1);
  EXPECT_FALSE(RecordingAudioClip::fromJson(QJsonObject{{"start", 2}, {"trimEnd", 6}}, reader));
  EXPECT_FALSE(RecordingAudioClip::fromJson(QJsonObject{{"fileName", "a.wav"}, {"trimEnd", 6}}, reader));
  auto clip = audioClip(1, 2, 3, 0.5, 0.25);
  clip.volume = 1.6;  // stored as it is; clamped only when mixed
  EXPECT_EQ(clip.toJson().size(), 10);
  EXPECT_EQ(RecordingAudioClip::fromJson(clip.toJson(), reader), clip);
}

struct BareNameCase {
  const char *name;
  const char *fileName;
  bool bare;
};

const BareNameCase kBareNameCases[] = {
    {"plain", "music.m4a", true},           {"dots_inside", "my.song.v2.mp3", true},
    {"empty", "", false},                   {"separator", "media/music.m4a", false},
    {"absolute", "/etc/passwd", false},     {"parent", "..", false},
    {"parent_prefix", "../music.m4a", false}, {"backslash", "..\\music.m4a", false},
    {"dot_dot_inside", "a..b", false},
};

class MediaFileNames : public testing::TestWithParam<BareNameCase> {};

TEST_P(MediaFileNames, OnlyBareNamesResolve) {
  const QString name = QString::fromUtf8(GetParam().fileName);
  EXPECT_EQ(StudioMediaFiles::isBareFileName(name), GetParam().bare);
  const auto resolved = StudioMediaFiles::resolve(QStringLiteral("/project/media"), name);
  EXPECT_EQ(resolved.has_value(), GetParam().bare);
  if (resolved) {
    EXPECT_EQ(*resolved, QStringLiteral("/project/media/") + name);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MediaFileNames, testing::ValuesIn(kBareNameCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AudioClipMixer, PlacesClipsWithinTheVideo) {
  const auto late = audioClip(5, 2, 12, 0, 1);
  const auto early = audioClip(-3, 0, 10, 1, 0);
  const auto tiny = audioClip(9.995, 0, 5);
  const auto reversed = audioClip(1, 5, 4);
  const std::vector<RecordingAudioClip> clips{late, early, tiny, reversed};
  const auto placed = RecordingAudioClipMixer::place(clips, 10);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0], (RecordingAudioClipPlacement{late.id, 5, 2, 5, true}));
  EXPECT_EQ(placed[1], (RecordingAudioClipPlacement{early.id, 0, 3, 7, false}));

  const auto envelopes = RecordingAudioClipMixer::envelopes(clips, placed);
  ASSERT_EQ(envelopes.size(), 2u);
  // The nominal fade-out lies after the video's end; the cut gets its own short fade.
  EXPECT_EQ(envelopes[0].ramps, (std::vector<RecordingAudioRamp>{{14, 1, 1, 0}}));
  EXPECT_NEAR(envelopes[0].cutFadeStart, 9.99, 1e-12);
  EXPECT_DOUBLE_EQ(envelopes[0].cutFadeDuration, 0.01);
  EXPECT_EQ(envelopes[1].ramps, (std::vector<RecordingAudioRamp>{{0, 1, 0, 1}}));
  EXPECT_EQ(envelopes[1].cutFadeDuration, 0);
}

TEST(AudioClipMixer, EnvelopeFadesAndVolumes) {
  auto clip = audioClip(2, 0, 4, 3, 3);
  clip.volume = 1.6;
  const auto envelope = RecordingAudioClipMixer::envelopes({clip}, RecordingAudioClipMixer::place({clip}, 100)).front();
  EXPECT_EQ(envelope.volume, 1);
  EXPECT_EQ(envelope.ramps, (std::vector<RecordingAudioRamp>{{2, 2, 0, 1}, {4, 2, 1, 0}}));
  EXPECT_DOUBLE_EQ(envelope.gain(2), 0);
  EXPECT_DOUBLE_EQ(envelope.gain(3), 0.5);
  EXPECT_DOUBLE_EQ(envelope.gain(4), 1);
  EXPECT_DOUBLE_EQ(envelope.gain(5), 0.5);
  EXPECT_DOUBLE_EQ(envelope.gain(6.5), 0);

  const auto cut = audioClip(5, 0, 10);
  const auto cutEnvelope = RecordingAudioClipMixer::envelopes({cut}, RecordingAudioClipMixer::place({cut}, 10)).front();
  EXPECT_DOUBLE_EQ(cutEnvelope.gain(9.98), 1);
  EXPECT_NEAR(cutEnvelope.gain(9.995), 0.5, 1e-9);
  EXPECT_NEAR(cutEnvelope.gain(10), 0, 1e-9);
}

TEST(AudioClipMixer, AddsClipSoundWithItsEnvelope) {
  // A clip of constant 0.5 from editor second 1 to 2, fading in over its first half.
  auto clip = audioClip(1, 0, 1, 0.5, 0);
  const auto envelope = RecordingAudioClipMixer::envelopes({clip}, RecordingAudioClipMixer::place({clip}, 10)).front();
  const std::int64_t rate = RecordingAudioClipMixer::kSampleRate;
  std::vector<float> clipSound(std::size_t(rate) * 2, 0.5f);
  std::vector<float> mix(std::size_t(rate) * 2 * 2, 0.25f);  // editor 0.5 ... 2.5 s of recording sound
  RecordingAudioClipMixer::addClip(mix.data(), rate / 2, rate * 2, clipSound.data(), rate, rate, envelope);
  const auto at = [&](double seconds) { return mix[std::size_t((seconds - 0.5) * rate) * 2]; };
  EXPECT_FLOAT_EQ(at(0.9), 0.25f);
  EXPECT_NEAR(at(1.25), 0.25f + 0.5f * 0.5f, 1e-4);
  EXPECT_NEAR(at(1.75), 0.75f, 1e-6);
  EXPECT_FLOAT_EQ(at(2.2), 0.25f);
}

TEST(AudioGain, FactorsAndClipping) {
  EXPECT_EQ(RecordingAudioGain::factor(1.6), 1.6f);
  EXPECT_EQ(RecordingAudioGain::factor(5), 2.0f);
  EXPECT_EQ(RecordingAudioGain::factor(-1), 0.0f);
  EXPECT_FALSE(RecordingAudioGain::factor(1));
  EXPECT_FALSE(RecordingAudioGain::factor(NAN));

  float floats[] = {0.7f, -0.3f, -0.9f};
  RecordingAudioGain::apply(floats, 3, 2.0f);
  EXPECT_FLOAT_EQ(floats[0], 1.0f);
  EXPECT_FLOAT_EQ(floats[1], -0.6f);
  EXPECT_FLOAT_EQ(floats[2], -1.0f);
  std::int16_t shorts[] = {20000, -100, -20000};
  RecordingAudioGain::apply(shorts, 3, 2.0f);
  EXPECT_EQ(shorts[0], 32767);
  EXPECT_EQ(shorts[1], -200);
  EXPECT_EQ(shorts[2], -32768);
}

TEST(AudioPeaks, BucketsOf25MillisecondsNormalised) {
  std::vector<std::int16_t> second(8000, 100);
  EXPECT_EQ(RecordingAudioPeaks::compute(second.data(), 8000).size(), 40u);
  second.resize(8010, 100);
  second[8005] = 16384;
  const auto peaks = RecordingAudioPeaks::compute(second.data(), 8010);
  ASSERT_EQ(peaks.size(), 41u);
  EXPECT_FLOAT_EQ(peaks.back(), 1.0f);
  EXPECT_NEAR(peaks.front(), 100.0 / 16384, 1e-6);

  std::vector<std::int16_t> quiet(400, 0);
  quiet[10] = 200;
  quiet[300] = -32768;
  const auto loud = RecordingAudioPeaks::compute(quiet.data(), 400);
  EXPECT_FLOAT_EQ(loud[1], 1.0f);
  quiet[300] = 0;
  const auto hush = RecordingAudioPeaks::compute(quiet.data(), 400);
  EXPECT_FLOAT_EQ(hush[0], 200.0f / 32767);  // nearly silent: not normalised
  EXPECT_TRUE(RecordingAudioPeaks::compute(nullptr, 0).empty());
}

TEST(AudioPeaks, LoadsFromMoviesAndGivesNothingWithoutSound) {
  const QString toneFile = testsupport::sandboxHome() + QStringLiteral("/tone.mp4");
  testmovie::Recipe tone;
  tone.seconds = 1;
  ASSERT_TRUE(testmovie::write(toneFile, tone));
  const auto peaks = RecordingAudioPeaks::load(toneFile);
  EXPECT_NEAR(double(peaks.size()), 40, 2);
  ASSERT_FALSE(peaks.empty());
  EXPECT_FLOAT_EQ(*std::max_element(peaks.begin(), peaks.end()), 1.0f);

  int asked = 0;
  EXPECT_TRUE(RecordingAudioPeaks::load(toneFile, [&asked] { return ++asked > 3; }).empty());
  EXPECT_EQ(asked, 4) << "asked before every chunk, stopping at the first yes";
  auto background = RecordingAudioPeaks::loadInBackground(*QThreadPool::globalInstance(), toneFile);
  background.waitForFinished();
  ASSERT_EQ(background.resultCount(), 1);
  EXPECT_EQ(background.result(), peaks);

  const QString silentFile = testsupport::sandboxHome() + QStringLiteral("/mute.mp4");
  testmovie::Recipe mute;
  mute.audio = false;
  ASSERT_TRUE(testmovie::write(silentFile, mute));
  EXPECT_TRUE(RecordingAudioPeaks::load(silentFile).empty());
  EXPECT_FALSE(RecordingAudioClipReader::open(silentFile, {}));
  EXPECT_TRUE(RecordingAudioPeaks::load(QStringLiteral("/nonexistent.wav")).empty());
}

TEST(AudioClipReader, ReadsThePlacedPartOfTheFileInEditorTime) {
  const QString toneFile = testsupport::sandboxHome() + QStringLiteral("/tone3.mp4");
  testmovie::Recipe tone;
  tone.seconds = 3;
  ASSERT_TRUE(testmovie::write(toneFile, tone));
  const auto clip = audioClip(2, 1, 3);
  const auto placed = RecordingAudioClipMixer::place({clip}, 10).front();
  auto reader = RecordingAudioClipReader::open(toneFile, placed);
  ASSERT_TRUE(reader);
  const std::int64_t rate = RecordingAudioClipMixer::kSampleRate;
  EXPECT_TRUE(reader->read(0, rate).empty());
  const auto sound = reader->read(rate * 3 / 2, rate);  // editor 1.5 ... 2.5 s
  ASSERT_EQ(sound.size(), std::size_t(rate) * 2);
  float before = 0, after = 0;
  for (std::int64_t i = 0; i < rate / 2; ++i) before = std::max(before, std::abs(sound[std::size_t(i) * 2]));
  for (std::int64_t i = rate / 2; i < rate; ++i) after = std::max(after, std::abs(sound[std::size_t(i) * 2]));
  EXPECT_EQ(before, 0.0f);
  EXPECT_NEAR(after, 0.5f, 0.05f);
  EXPECT_TRUE(reader->read(rate * 5, rate).empty());
}

// The waveform of a recording is the mix of its tracks: the microphone's
// sound shows where the system sound is silent.
TEST(AudioPeaks, ARecordingsPeaksShowEveryTrack) {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(160, 96);
  recipe.seconds = 2;
  recipe.moving = {{0, 0.2}};
  recipe.flashes = {0.5, 1.5};
  recipe.systemGaps = {{1.2, 2.0}};
  const auto &recorded = recordedmovie::shared(QStringLiteral("peaks.mov"), recipe);
  const auto peaks = RecordingAudioPeaks::load(recorded.path);
  // 25 ms a peak, and the encoder's last frame of sound rounded up.
  ASSERT_GE(peaks.size(), 80u);
  ASSERT_LE(peaks.size(), 82u);
  const auto at = [&](double seconds) { return peaks[std::size_t(seconds * 40)]; };
  EXPECT_NEAR(at(0.6), 1.0f, 0.05f) << "both tones";
  EXPECT_GT(at(1.6), 0.3f) << "the microphone alone";
  EXPECT_LT(at(1.0), 0.05f) << "silence between the flashes";
}

}  // namespace
