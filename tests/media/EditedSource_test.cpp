#include "media/EditedSource.h"

#include "TestMovie.h"
#include "support/MovieInspection.h"
#include "support/RecordedMovie.h"
#include "support/TestEnvironment.h"

#include <QFile>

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

// Where a source picture ending at `sourceTime` hands over, seen from an editor time.
struct EditedReachCase {
  const char *name;
  double editorTime;
  double sourceTime;
  double reached;
  // The clip ends before the source time.
  bool clipEnds = false;
};

const EditedReachCase kEditedReachCases[] = {
    {"same_clip", 1, 1.05, 1.05},
    {"clip_end_is_the_next_clips_start", 3.9, 4.5, 4, true},
    {"fast_clip_halves_the_way", 4, 6.1, 4.05},
    {"fast_clip_rounds_up", 4, 6.000001, 4.000001},
    {"fast_clip_end_is_the_edits_end", 5.9, 12, 6, true},
    {"a_picture_begun_before_the_clip_is_reached_at_once", 4.2, 5, 4.2},
};

class EditedSourceReach : public testing::TestWithParam<EditedReachCase> {};

TEST_P(EditedSourceReach, GivesTheEditorTimeTheSourceTimeIsShown) {
  auto source = EditedSource::open(editedSourceMovie(), cutAndFastEdit(), MovieReader::Streams::video);
  ASSERT_TRUE(source) << source.errorMessage().toStdString();
  const auto reached = (*source)->editorTimeReaching(secondsOf(GetParam().editorTime), secondsOf(GetParam().sourceTime));
  ASSERT_TRUE(reached);
  EXPECT_EQ(*reached, secondsOf(GetParam().reached));
  // Within the clip, the source has reached its time there.
  const auto shown = (*source)->sourceTime(*reached);
  ASSERT_TRUE(shown);
  if (!GetParam().clipEnds) {
    EXPECT_GE(*shown, secondsOf(GetParam().sourceTime));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EditedSourceReach, testing::ValuesIn(kEditedReachCases),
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

// --- Edits of recordings -------------------------------------------------

// Moving for a second, still until 3 s (one frame a second), then moving;
// flashes with a tone on both tracks at 1.7 s (still) and 3.6 s (moving).
recordedmovie::Recipe editedRecipe() {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(1020, 480);
  recipe.seconds = 5;
  recipe.moving = {{0, 1}, {3, 5}};
  recipe.flashes = {1.7, 3.6};
  return recipe;
}

const recordedmovie::Recorded &editedRecording() {
  return recordedmovie::shared(QStringLiteral("edited.mov"), editedRecipe());
}

// A trim of the head, a cut, and a stretch at twice the speed.
std::vector<EditedSegment> trimCutAndFast() { return {{990ms, 2500ms, 1}, {3000ms, 5000ms, 2}}; }

// Source times of the edit above, frame by frame at 60 frames a second.
double sourceTimeOfTrimCutAndFast(double editor) {
  return editor < 1.51 ? 0.99 + editor : 3.0 + (editor - 1.51) * 2;
}

// Still stretches took a picture up to a second ahead of its time (each
// picture was taken to last 1/60 s).
TEST(EditedRecording, EveryFrameOfTheEditShowsTheRecordedFrameDueAtItsTime) {
  const auto &recorded = editedRecording();
  auto source = EditedSource::open(recorded.path, trimCutAndFast(), MovieReader::Streams::video);
  ASSERT_TRUE(source) << source.errorMessage().toStdString();
  const int frames = int((*source)->duration().count() * 60 / 1000000);
  int wrong = 0;
  for (int i = 0; i < frames; ++i) {
    const double editor = i / 60.0;
    const auto frame = (*source)->videoFrame(secondsOf(editor));
    ASSERT_TRUE(frame) << editor;
    const int due = recorded.frameShownAt(sourceTimeOfTrimCutAndFast(editor) + 1e-6);
    if (recordedmovie::frameIndex(frame->image) != due) {
      ++wrong;
      ADD_FAILURE() << "at " << editor << " s: frame " << recordedmovie::frameIndex(frame->image) << ", due " << due;
    }
    if (wrong > 5) break;
  }
}

// The sound of both tracks follows the edit: the head trim, the cut and the
// speed-up move each tone with its picture.
TEST(EditedRecording, TheSoundOfBothTracksKeepsInStepWithThePicturesThroughTheEdit) {
  const auto &recorded = editedRecording();
  auto source = EditedSource::open(recorded.path, trimCutAndFast(), MovieReader::Streams::audio);
  ASSERT_TRUE(source) << source.errorMessage().toStdString();
  std::vector<float> sound;
  std::int64_t expected = 0;
  while (auto chunk = (*source)->nextAudioChunk()) {
    EXPECT_EQ(std::llround(double(chunk->time.count()) * 48000 / 1e6), expected);
    sound.insert(sound.end(), chunk->samples.begin(), chunk->samples.end());
    expected += chunk->frameCount();
  }
  EXPECT_NEAR(double(expected) / 48000, 1.51 + 1.0, 0.01);
  const auto recipe = editedRecipe();
  // 1.7 s is 0.71 s into the edit; 3.6 s plays at 1.51 + 0.3 s.
  for (const double hz : {recipe.systemToneHz, recipe.microphoneToneHz}) {
    EXPECT_NEAR(recordedmovie::toneOnset(sound, 2, 48000, 0, hz), 0.71, 0.017) << hz << " Hz";
    EXPECT_NEAR(recordedmovie::toneOnset(sound, 2, 48000, 0, hz, 1.0), 1.81, 0.017) << hz << " Hz";
  }
}

// A recording whose end was lost (a fragment's pictures gone, its index kept)
// read to the end without a complaint, and an export showed its last picture
// frozen for the rest. Whatever the decoder's threads: on one or two it passed
// over the broken picture.
class EditedRecordingCutShort : public testing::TestWithParam<std::optional<int>> {};

TEST_P(EditedRecordingCutShort, GivesNoPictureBeyondItsCutButAnError) {
  const auto &recorded = editedRecording();
  const QString cut = testsupport::sandboxHome() + QStringLiteral("/cut-short.mov");
  const QByteArray whole = testsupport::readFile(recorded.path);
  const QByteArray shortened = movietest::cutInsideAFragmentsPictures(whole);
  ASSERT_LT(shortened.size(), whole.size());
  testsupport::writeFile(cut, shortened);
  auto source = EditedSource::open(cut, {{0s, 5s, 1}}, MovieReader::Streams::video, GetParam());
  ASSERT_TRUE(source) << source.errorMessage().toStdString();
  std::optional<MovieMicros> failedAt;
  for (int i = 0; i < 300 && !failedAt; ++i)
    if (!(*source)->videoFrame(secondsOf(i / 60.0))) failedAt = secondsOf(i / 60.0);
  ASSERT_TRUE(failedAt) << "every picture of the edit came out";
  EXPECT_FALSE((*source)->lastError().isEmpty());
  // Every picture whose data lies wholly before the cut still came out: the
  // failure is at the cut. (A still screen keeps a picture for up to a second.)
  const auto video = movietest::inspect(recorded.path).ofType(AVMEDIA_TYPE_VIDEO);
  ASSERT_EQ(video.size(), 1);
  double lastWhole = -1;
  for (qsizetype i = 0; i < video[0].packetTimes.size(); ++i)
    if (video[0].packetEnds[i] >= 0 && video[0].packetEnds[i] <= shortened.size())
      lastWhole = std::max(lastWhole, video[0].packetTimes[i]);
  ASSERT_GE(lastWhole, 0);
  EXPECT_GE(double(failedAt->count()) / 1e6, lastWhole);
}

INSTANTIATE_TEST_SUITE_P(DecoderThreads, EditedRecordingCutShort,
                         testing::Values(std::nullopt, std::optional<int>(1), std::optional<int>(2)),
                         [](const auto &info) { return info.param ? "threads" + std::to_string(*info.param) : std::string("asTheReaderChooses"); });

}  // namespace
