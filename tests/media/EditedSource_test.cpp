#include "media/EditedSource.h"

#include "TestMovie.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;

constexpr int kEditedFps = 20;

MovieMicros secondsOf(double seconds) { return MovieMicros(std::llround(seconds * 1e6)); }

// 12 s at 20 fps: frame indices stay below the bar code's 256.
QString editedSourceMovie() {
  static const QString path = [] {
    const QString file = testsupport::sandboxHome() + QStringLiteral("/edited-source.mp4");
    testmovie::Recipe recipe;
    recipe.fps = kEditedFps;
    recipe.seconds = 12;
    recipe.toneHz = 500;
    QString error;
    if (!testmovie::write(file, recipe, &error)) ADD_FAILURE() << error.toStdString();
    return file;
  }();
  return path;
}

// 0...4 s at normal speed, then 6...10 s twice as fast: 6 s long.
std::vector<EditedSegment> cutAndFastEdit() { return {{0s, 4s, 1}, {6s, 10s, 2}}; }

struct EditedFrameCase {
  const char *name;
  double editorTime;
  int sourceFrame;
};

const EditedFrameCase kEditedFrameCases[] = {
    {"start", 0, 0},          {"first_clip", 2.5, 50},      {"before_cut", 3.99, 79},
    {"after_cut", 4, 120},    {"fast_clip", 5, 160},        {"last_frame", 5.99, 199},
    {"end_clamped", 60, 199}, {"before_start_clamped", -1, 0},
};

class EditedSourceFrames : public testing::TestWithParam<EditedFrameCase> {};

TEST_P(EditedSourceFrames, ShowsTheSourceFrameOfTheEdit) {
  auto source = EditedSource::open(editedSourceMovie(), cutAndFastEdit(), MovieReader::Streams::video);
  ASSERT_TRUE(source) << source.errorMessage().toStdString();
  const auto frame = (*source)->videoFrame(secondsOf(GetParam().editorTime));
  ASSERT_TRUE(frame);
  EXPECT_EQ(testmovie::frameIndex(frame->image), GetParam().sourceFrame);
}

INSTANTIATE_TEST_SUITE_P(Table, EditedSourceFrames, testing::ValuesIn(kEditedFrameCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(EditedSource, PlaysEveryFrameInOrderAndSeeksBack) {
  auto opened = EditedSource::open(editedSourceMovie(), cutAndFastEdit(), MovieReader::Streams::video);
  ASSERT_TRUE(opened);
  auto &source = *opened;
  EXPECT_EQ(source->duration(), 6s);
  EXPECT_EQ(source->sourceTime(5s), 8s);
  for (int n = 0; n < 6 * kEditedFps; ++n) {
    const double editor = double(n) / kEditedFps;
    const double sourceSeconds = editor < 4 ? editor : 6 + (editor - 4) * 2;
    const auto frame = source->videoFrame(secondsOf(editor));
    ASSERT_TRUE(frame) << n;
    ASSERT_EQ(testmovie::frameIndex(frame->image), int(std::lround(sourceSeconds * kEditedFps))) << "editor frame " << n;
  }
  const auto back = source->videoFrame(1s);
  ASSERT_TRUE(back);
  EXPECT_EQ(testmovie::frameIndex(back->image), 20);
}

// Zero crossings per second of the left channel.
double toneFrequency(const std::vector<float> &samples, std::size_t firstFrame, std::size_t frames) {
  int crossings = 0;
  for (std::size_t i = firstFrame + 1; i < firstFrame + frames; ++i)
    if ((samples[(i - 1) * 2] < 0) != (samples[i * 2] < 0)) ++crossings;
  return crossings / 2.0 / (double(frames) / 48000.0);
}

TEST(EditedSource, SoundLastsTheEditAndKeepsItsPitchWhenSpedUp) {
  auto opened = EditedSource::open(editedSourceMovie(), cutAndFastEdit(), MovieReader::Streams::audio);
  ASSERT_TRUE(opened) << opened.errorMessage().toStdString();
  auto &source = *opened;
  std::vector<float> sound;
  MovieMicros expected{0};
  while (auto chunk = source->nextAudioChunk()) {
    ASSERT_NEAR(double(chunk->time.count()), double(expected.count()), 30) << "chunks follow on without gaps";
    expected = chunk->time + MovieMicros(chunk->frameCount() * 1000000 / 48000);
    sound.insert(sound.end(), chunk->samples.begin(), chunk->samples.end());
  }
  EXPECT_EQ(sound.size(), std::size_t(6 * 48000) * 2);
  EXPECT_NEAR(toneFrequency(sound, 48000, 48000 * 2), 500, 10);
  EXPECT_NEAR(toneFrequency(sound, 48000 * 4 + 4800, 48000), 500, 15);

  ASSERT_TRUE(source->seekAudio(5s));
  const auto late = source->nextAudioChunk();
  ASSERT_TRUE(late);
  EXPECT_EQ(late->time, 5s);
}

QString narrationFile(double seconds) {
  const QString file = testsupport::sandboxHome() + QStringLiteral("/narration-%1.m4a").arg(seconds);
  testmovie::Recipe recipe;
  recipe.video = false;
  recipe.seconds = seconds;
  recipe.toneHz = 300;
  QString error;
  if (!testmovie::write(file, recipe, &error)) ADD_FAILURE() << error.toStdString();
  return file;
}

TEST(EditedSource, ANarrationReplacesTheSoundAndEndsWithTheEditOrItself) {
  struct NarrationCase {
    double narrationSeconds;
    double soundSeconds;
  };
  for (const auto &row : {NarrationCase{10, 6}, NarrationCase{2, 2}}) {
    auto opened = EditedSource::openWithNarration(editedSourceMovie(), cutAndFastEdit(), narrationFile(row.narrationSeconds));
    ASSERT_TRUE(opened) << opened.errorMessage().toStdString();
    auto &source = *opened;
    EXPECT_EQ(source->duration(), 6s);
    EXPECT_TRUE(source->videoFrame(5s)) << "the edited pictures stay";
    std::vector<float> sound;
    while (auto chunk = source->nextAudioChunk()) sound.insert(sound.end(), chunk->samples.begin(), chunk->samples.end());
    EXPECT_NEAR(double(sound.size()) / 2 / 48000, row.soundSeconds, 0.03) << row.narrationSeconds;
    EXPECT_NEAR(toneFrequency(sound, 48000 / 2, 48000), 300, 10) << "the narration, not the recording's 500 Hz";
  }
  auto opened = EditedSource::openWithNarration(editedSourceMovie(), cutAndFastEdit(), narrationFile(10));
  ASSERT_TRUE(opened);
  ASSERT_TRUE((*opened)->seekAudio(4s));
  const auto later = (*opened)->nextAudioChunk();
  ASSERT_TRUE(later);
  EXPECT_NEAR(double(later->time.count()), 4e6, 1000) << "the narration runs straight on, not through the cut";
  EXPECT_FALSE(EditedSource::openWithNarration(editedSourceMovie(), cutAndFastEdit(), "/nonexistent.m4a"));
}

TEST(EditedSource, RefusesUnreadableFilesAndEmptyEdits) {
  EXPECT_FALSE(EditedSource::open(QStringLiteral("/nonexistent.mp4"), cutAndFastEdit()));
  auto empty = EditedSource::open(editedSourceMovie(), {});
  ASSERT_TRUE(empty);
  EXPECT_EQ((*empty)->duration(), 0s);
  EXPECT_FALSE((*empty)->videoFrame(0s));
  EXPECT_FALSE((*empty)->nextAudioChunk());
}

}  // namespace
