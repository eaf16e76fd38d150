#include "media/MovieReader.h"

#include "media/MovieProbe.h"
#include "media/MovieStill.h"
#include "media/TestMovie.h"
#include "support/RecordedMovie.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;

QString moviePath(const QString &name) { return QDir(testsupport::sandboxHome()).filePath(name); }

// A movie written once per process and name.
QString writtenMovie(const QString &name, const testmovie::Recipe &recipe) {
  const QString path = moviePath(name);
  if (!QFile::exists(path)) {
    QString error;
    EXPECT_TRUE(testmovie::write(path, recipe, &error)) << error.toStdString();
  }
  return path;
}

QString plainMovie() { return writtenMovie(QStringLiteral("plain.mov"), testmovie::Recipe{}); }

std::unique_ptr<MovieReader> openReader(const QString &path, MovieReader::Options options = {}) {
  auto reader = MovieReader::open(path, options);
  EXPECT_TRUE(reader.ok()) << (reader.ok() ? std::string() : reader.errorMessage().toStdString());
  return reader.ok() ? std::move(reader).value() : nullptr;
}

// The colour in the middle of the picture, well away from the bar code.
QColor middleColour(const QImage &picture) { return picture.pixelColor(picture.width() / 2, picture.height() / 4); }

bool near(const QColor &a, const QColor &b, int tolerance = 24) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(MovieReader, DecodesEveryFrameInOrderWithItsTimeAndPixels) {
  auto reader = openReader(plainMovie(), {MovieReader::Streams::video});
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->frameSize(), QSize(160, 96));
  EXPECT_DOUBLE_EQ(reader->frameRate(), 10.0);
  EXPECT_NEAR(double(reader->duration().count()), 3e6, 0.1e6);
  int index = 0;
  while (auto frame = reader->nextVideoFrame()) {
    SCOPED_TRACE(index);
    ASSERT_EQ(frame->image.format(), QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(frame->image.size(), QSize(160, 96));
    EXPECT_EQ(testmovie::frameIndex(frame->image), index);
    EXPECT_EQ(frame->time, MovieMicros(index * 100'000));
    EXPECT_EQ(frame->duration, 100ms);
    EXPECT_TRUE(near(middleColour(frame->image), testmovie::colourOfSecond(index / 10)));
    ++index;
  }
  EXPECT_EQ(index, 30);
  EXPECT_TRUE(reader->lastError().isEmpty());
}

struct SeekRow {
  const char *name;
  MovieMicros time;
  int frame;
};

class MovieReaderSeek : public testing::TestWithParam<SeekRow> {};

// The next picture after a seek is the one shown at that time: the last
// starting at or before it, decoded forward from the key frame before it.
TEST_P(MovieReaderSeek, LandsOnTheFrameShownAtTheTime) {
  auto reader = openReader(plainMovie());
  ASSERT_TRUE(reader);
  // Read a little first, so that the seek goes backward as well as forward.
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(reader->nextVideoFrame());
  ASSERT_TRUE(reader->seek(GetParam().time).ok());
  auto frame = reader->nextVideoFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(testmovie::frameIndex(frame->image), GetParam().frame);
  EXPECT_EQ(frame->time, MovieMicros(GetParam().frame * 100'000));
  if (GetParam().frame < 29) {
    auto following = reader->nextVideoFrame();
    ASSERT_TRUE(following);
    EXPECT_EQ(testmovie::frameIndex(following->image), GetParam().frame + 1);
  }
}

const SeekRow kSeekRows[] = {
    {"start", 0us, 0},
    {"before_start", -500ms, 0},
    {"between_frames", 1250ms, 12},
    {"exactly_on_a_key_frame", 2000ms, 20},
    {"just_before_a_key_frame", 1999ms, 19},
    {"a_microsecond_before_a_key_frame", 1999999us, 19},
    {"middle_of_a_group", 550ms, 5},
    {"last_frame", 2950ms, 29},
    {"backward_past_the_read_position", 300ms, 3},
};
INSTANTIATE_TEST_SUITE_P(Times, MovieReaderSeek, testing::ValuesIn(kSeekRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct TurnRow {
  const char *name;
  int rotation;
  QSize upright;
};

class MovieReaderTurn : public testing::TestWithParam<TurnRow> {};

// A track stored sideways comes out upright: turning the decoded picture back
// by the stored rotation gives the picture that was written.
TEST_P(MovieReaderTurn, AppliesTheDisplayMatrix) {
  testmovie::Recipe recipe;
  recipe.rotation = GetParam().rotation;
  recipe.audio = false;
  recipe.seconds = 1;
  auto reader = openReader(writtenMovie(QStringLiteral("turn-%1.mov").arg(recipe.rotation), recipe));
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->rotationDegrees(), recipe.rotation);
  EXPECT_EQ(reader->frameSize(), GetParam().upright);
  ASSERT_TRUE(reader->seek(700ms).ok());
  auto frame = reader->nextVideoFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->image.size(), GetParam().upright);
  const QImage stored = frame->image.transformed(QTransform().rotate(-recipe.rotation));
  EXPECT_EQ(testmovie::frameIndex(stored), 7);
}

const TurnRow kTurnRows[] = {
    {"none", 0, QSize(160, 96)},
    {"quarter", 90, QSize(96, 160)},
    {"half", 180, QSize(160, 96)},
    {"three_quarters", 270, QSize(96, 160)},
};
INSTANTIATE_TEST_SUITE_P(Rotations, MovieReaderTurn, testing::ValuesIn(kTurnRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MovieReader, DecodesTheSoundAsStereoFloatsAtFortyEightKilohertz) {
  auto reader = openReader(plainMovie(), {MovieReader::Streams::audio});
  ASSERT_TRUE(reader);
  EXPECT_FALSE(reader->hasVideo());
  qsizetype frames = 0;
  float peak = 0;
  MovieMicros expected(0);
  while (auto chunk = reader->nextAudioChunk()) {
    // Chunks follow on without gaps.
    EXPECT_NEAR(double(chunk->time.count()), double(expected.count()), 1000.0);
    expected = chunk->time + MovieMicros(chunk->frameCount() * 1'000'000 / 48000);
    frames += chunk->frameCount();
    for (float sample : chunk->samples) peak = std::max(peak, std::abs(sample));
  }
  EXPECT_NEAR(double(frames), 3 * 48000.0, 2048.0);
  EXPECT_NEAR(peak, 0.5, 0.08);
}

TEST(MovieReader, SoundAfterASeekStartsAtTheTime) {
  auto reader = openReader(plainMovie());
  ASSERT_TRUE(reader);
  ASSERT_TRUE(reader->seek(1500ms).ok());
  auto chunk = reader->nextAudioChunk();
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->time, 1500ms);
  // The tone carries on in phase: at 440 Hz and 1.5 s the sine starts near 0 going up.
  ASSERT_GT(chunk->frameCount(), 4);
  EXPECT_NEAR(chunk->samples[0], 0.0f, 0.12f);
}

TEST(MovieReader, ReusesPooledPicturesOnceReleased) {
  auto reader = openReader(plainMovie(), {MovieReader::Streams::video});
  ASSERT_TRUE(reader);
  auto first = reader->nextVideoFrame();
  ASSERT_TRUE(first);
  const uchar *firstPixels = first->image.constBits();
  auto second = reader->nextVideoFrame();
  ASSERT_TRUE(second);
  EXPECT_NE(second->image.constBits(), firstPixels) << "a picture still held must not be written over";
  EXPECT_EQ(testmovie::frameIndex(first->image), 0);
  first.reset();
  // The reader keeps the newest picture until the next one tells how long it
  // lasts: the third is made already, the fourth goes into the freed pixels.
  auto third = reader->nextVideoFrame();
  auto fourth = reader->nextVideoFrame();
  ASSERT_TRUE(fourth);
  EXPECT_EQ(fourth->image.constBits(), firstPixels);
  EXPECT_EQ(testmovie::frameIndex(fourth->image), 3);
}

TEST(MovieReader, PicturesOutliveTheirReader) {
  std::optional<MovieVideoFrame> kept;
  {
    auto reader = openReader(plainMovie(), {MovieReader::Streams::video});
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->seek(2100ms).ok());
    kept = reader->nextVideoFrame();
  }
  ASSERT_TRUE(kept);
  EXPECT_EQ(testmovie::frameIndex(kept->image), 21);
}

TEST(MovieReader, RefusesWhatItCannotRead) {
  EXPECT_FALSE(MovieReader::open(moviePath(QStringLiteral("missing.mov"))).ok());
  testsupport::writeFile(moviePath(QStringLiteral("notes.mov")), "this is not a movie");
  EXPECT_FALSE(MovieReader::open(moviePath(QStringLiteral("notes.mov"))).ok());
  testmovie::Recipe silentRecipe;
  silentRecipe.audio = false;
  silentRecipe.seconds = 0.5;
  const QString silent = writtenMovie(QStringLiteral("silent.mov"), silentRecipe);
  EXPECT_FALSE(MovieReader::open(silent, {MovieReader::Streams::audio}).ok());
  EXPECT_TRUE(MovieReader::open(silent, {MovieReader::Streams::both}).ok());
}

TEST(MovieReader, StopsAtAPictureLargerThanTheLimit) {
  MovieReader::Options options;
  options.streams = MovieReader::Streams::video;
  options.maxFrameBytes = 160 * 96 * 4 - 1;
  auto reader = openReader(plainMovie(), options);
  ASSERT_TRUE(reader);
  EXPECT_FALSE(reader->nextVideoFrame());
  EXPECT_TRUE(reader->lastError().contains(QStringLiteral("limit"))) << reader->lastError().toStdString();
}

// --- Movies as the recorder writes them ---------------------------------

// Moving for half a second, still for two, a flash with a tone on both
// tracks in the still stretch, then moving again.
recordedmovie::Recipe stillAndMovingRecipe(QSize size = QSize(1020, 480)) {
  recordedmovie::Recipe recipe;
  recipe.size = size;
  recipe.seconds = 4;
  recipe.moving = {{0, 0.5}, {3, 4}};
  recipe.flashes = {1.7};
  return recipe;
}

const recordedmovie::Recorded &stillAndMoving() {
  return recordedmovie::shared(QStringLiteral("still-and-moving.mov"), stillAndMovingRecipe());
}

std::vector<MovieVideoFrame> allPictures(MovieReader &reader) {
  std::vector<MovieVideoFrame> pictures;
  while (auto picture = reader.nextVideoFrame()) pictures.push_back(std::move(*picture));
  return pictures;
}

std::vector<float> allSound(MovieReader &reader, MovieMicros *start = nullptr) {
  std::vector<float> samples;
  std::optional<qint64> expected;
  while (auto chunk = reader.nextAudioChunk()) {
    if (!expected && start) *start = chunk->time;
    const qint64 frame = std::llround(double(chunk->time.count()) * 48000 / 1e6);
    // Chunks follow on from each other: nothing missing, nothing twice.
    if (expected) {
      EXPECT_EQ(frame, *expected);
    }
    samples.insert(samples.end(), chunk->samples.begin(), chunk->samples.end());
    expected = frame + chunk->frameCount();
  }
  return samples;
}

struct SizeRow {
  const char *name;
  QSize size;
};

class RecordedSize : public testing::TestWithParam<SizeRow> {};

// An area of 1020 × 480 overran the picture buffer (swscale writes whole
// vectors past a row's end) and corrupted the heap.
TEST_P(RecordedSize, DecodesEveryPictureOfARecordingOfThatSize) {
  recordedmovie::Recipe recipe;
  recipe.size = GetParam().size;
  recipe.seconds = 1.5;
  recipe.moving = {{0, 0.2}};
  const auto recorded = recordedmovie::record(moviePath(QStringLiteral("size-%1.mov").arg(GetParam().name)), recipe);
  ASSERT_TRUE(recorded.ok()) << recorded.errorMessage().toStdString();
  const auto reader = openReader(recorded->path);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->frameSize(), recipe.size);
  const auto pictures = allPictures(*reader);
  EXPECT_TRUE(reader->lastError().isEmpty()) << reader->lastError().toStdString();
  ASSERT_EQ(int(pictures.size()), recorded->frameTimes.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const QImage &image = pictures[i].image;
    ASSERT_EQ(image.size(), recipe.size);
    const QColor wanted = recordedmovie::backgroundAt(recipe, recorded->frameTimes[int(i)]);
    EXPECT_TRUE(near(image.pixelColor(image.width() / 2, 0), wanted, 40)) << "picture " << i;
    EXPECT_TRUE(near(image.pixelColor(image.width() - 1, 0), wanted, 40)) << "the last column of picture " << i;
    if (recipe.size.width() >= recordedmovie::kBarcodeBits) {
      EXPECT_EQ(recordedmovie::frameIndex(image), int(i));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RecordedSize,
                         testing::Values(SizeRow{"smallest", {2, 2}}, SizeRow{"area_1020x480", {1020, 480}},
                                         SizeRow{"display_1021x767_recorded", {1020, 766}},
                                         SizeRow{"narrow_tall", {18, 642}}, SizeRow{"uhd", {3840, 2160}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RecordedMovie, EachPictureLastsUntilTheNextOnesTime) {
  const auto &recorded = stillAndMoving();
  const auto reader = openReader(recorded.path);
  ASSERT_TRUE(reader);
  const auto pictures = allPictures(*reader);
  ASSERT_EQ(int(pictures.size()), recorded.frameTimes.size());
  for (std::size_t i = 0; i + 1 < pictures.size(); ++i) {
    EXPECT_NEAR(pictures[i].time.count() / 1e6, recorded.frameTimes[int(i)], 0.001) << "picture " << i;
    EXPECT_EQ(pictures[i].duration, pictures[i + 1].time - pictures[i].time) << "picture " << i;
  }
  // A still second is one picture that lasts the second.
  const auto still = std::find_if(pictures.begin(), pictures.end(), [](const auto &p) { return p.time.count() >= 499000; });
  ASSERT_NE(still, pictures.end());
  EXPECT_NEAR(still->time.count(), 500000, 100);
  EXPECT_NEAR(still->duration.count(), 1000000, 100);
}

TEST(RecordedMovie, ASeekIntoAStillStretchLandsOnTheStillPicture) {
  const auto &recorded = stillAndMoving();
  const auto reader = openReader(recorded.path);
  ASSERT_TRUE(reader);
  for (const double time : {0.9, 1.4, 1.69, 1.71, 2.9, 3.06}) {
    ASSERT_TRUE(reader->seek(MovieMicros(qint64(time * 1e6))).ok());
    const auto picture = reader->nextVideoFrame();
    ASSERT_TRUE(picture) << time;
    EXPECT_EQ(recordedmovie::frameIndex(picture->image), recorded.frameShownAt(time)) << time;
    EXPECT_LE(picture->time.count() / 1e6, time);
    EXPECT_GT((picture->time + picture->duration).count() / 1e6, time);
  }
}

TEST(RecordedMovie, TheSoundIsTheMixOfBothTracksEachToneAtItsFlash) {
  const auto &recorded = stillAndMoving();
  const auto reader = openReader(recorded.path, {MovieReader::Streams::audio});
  ASSERT_TRUE(reader);
  MovieMicros start{-1};
  const auto sound = allSound(*reader, &start);
  EXPECT_EQ(start.count(), 0);
  EXPECT_NEAR(double(sound.size() / 2) / 48000, 4.0, 0.05);
  const auto recipe = stillAndMovingRecipe();
  const double system = recordedmovie::toneOnset(sound, 2, 48000, 0, recipe.systemToneHz);
  const double microphone = recordedmovie::toneOnset(sound, 2, 48000, 0, recipe.microphoneToneHz);
  EXPECT_NEAR(system, 1.7, 0.005);
  EXPECT_NEAR(microphone, 1.7, 0.005);
}

TEST(RecordedMovie, OneTrackCanStillBeReadAlone) {
  const auto &recorded = stillAndMoving();
  MovieReader::Options options;
  options.streams = MovieReader::Streams::audio;
  options.audioTrack = 1;
  const auto reader = openReader(recorded.path, options);
  ASSERT_TRUE(reader);
  const auto sound = allSound(*reader);
  const auto recipe = stillAndMovingRecipe();
  EXPECT_NEAR(recordedmovie::toneOnset(sound, 2, 48000, 0, recipe.microphoneToneHz), 1.7, 0.005);
  EXPECT_LT(recordedmovie::toneOnset(sound, 2, 48000, 0, recipe.systemToneHz), 0) << "the speakers' tone is on the other track";
}

// Sound stays where it was heard when a track has a hole (a stalled
// capture): the hole is silence, and what follows keeps its time.
TEST(RecordedMovie, AGapInATrackIsSilenceAndTheSoundAfterItKeepsItsTime) {
  auto recipe = stillAndMovingRecipe(QSize(320, 180));
  recipe.flashes = {0.2, 2.6};
  recipe.systemGaps = {{0.6, 1.9}};
  recipe.microphoneGaps = {{0.01, 1.3}};
  const auto recorded = recordedmovie::record(moviePath(QStringLiteral("gaps.mov")), recipe);
  ASSERT_TRUE(recorded.ok()) << recorded.errorMessage().toStdString();
  const auto reader = openReader(recorded->path, {MovieReader::Streams::audio});
  ASSERT_TRUE(reader);
  const auto sound = allSound(*reader);
  EXPECT_NEAR(recordedmovie::toneOnset(sound, 2, 48000, 0, recipe.systemToneHz), 0.2, 0.005);
  EXPECT_NEAR(recordedmovie::toneOnset(sound, 2, 48000, 0, recipe.systemToneHz, 1.0), 2.6, 0.005);
  EXPECT_NEAR(recordedmovie::toneOnset(sound, 2, 48000, 0, recipe.microphoneToneHz), 2.6, 0.005);
}

TEST(RecordedMovie, SoundAfterASeekStartsAtTheTimeWithBothTracks) {
  const auto &recorded = stillAndMoving();
  const auto reader = openReader(recorded.path, {MovieReader::Streams::audio});
  ASSERT_TRUE(reader);
  ASSERT_TRUE(reader->seek(MovieMicros(1500000)).ok());
  MovieMicros start{-1};
  const auto sound = allSound(*reader, &start);
  EXPECT_EQ(start.count(), 1500000);
  const auto recipe = stillAndMovingRecipe();
  EXPECT_NEAR(recordedmovie::toneOnset(sound, 2, 48000, 1.5, recipe.systemToneHz), 1.7, 0.005);
  EXPECT_NEAR(recordedmovie::toneOnset(sound, 2, 48000, 1.5, recipe.microphoneToneHz), 1.7, 0.005);
}

// --- Bounds ----------------------------------------------------------------

struct BoundRow {
  const char *name;
  QSize size;
  bool readable;
};

class MovieReaderBound : public testing::TestWithParam<BoundRow> {};

// A screen movie of 16000 × 16000 took a tile to 4.9 GB: the decoder's frame
// threads each held pictures of that size. A side beyond the largest display
// is refused before anything is decoded, as unreadable everywhere.
TEST_P(MovieReaderBound, APictureSideBeyondTheLargestDisplayIsRefusedBeforeDecoding) {
  testmovie::Recipe recipe;
  recipe.size = GetParam().size;
  recipe.seconds = 0.3;
  recipe.barcodeBits = 1;
  const QString path = writtenMovie(QStringLiteral("bound-%1.mp4").arg(GetParam().name), recipe);
  auto reader = MovieReader::open(path, {MovieReader::Streams::video});
  const auto probe = MovieProbe::probe(path);
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->hasVideo(), GetParam().readable);
  EXPECT_EQ(!MovieStill::frame(path, 0, 256).isNull(), GetParam().readable);
  if (!GetParam().readable) {
    ASSERT_FALSE(reader.ok());
    EXPECT_TRUE(reader.errorMessage().contains(QStringLiteral("8192"))) << reader.errorMessage().toStdString();
    EXPECT_FALSE(MovieReader::open(path).ok()) << "its sound alone does not make it readable";
    return;
  }
  ASSERT_TRUE(reader.ok()) << reader.errorMessage().toStdString();
  const auto picture = (*reader)->nextVideoFrame();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->image.size(), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Sides, MovieReaderBound,
                         testing::Values(BoundRow{"wide_beyond", {16000, 16}, false},
                                         BoundRow{"tall_beyond", {16, 8200}, false},
                                         BoundRow{"at_the_bound", {8192, 16}, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A tile's picture is scaled down as it is converted, upright and in its
// shape: the full picture is never held.
TEST(MovieReader, PicturesAreMadeSmallAsTheyAreConvertedWhenAskedTo) {
  const auto &recorded = stillAndMoving();
  MovieReader::Options options;
  options.streams = MovieReader::Streams::video;
  options.maxPictureSide = 255;
  const auto reader = openReader(recorded.path, options);
  ASSERT_TRUE(reader);
  const auto picture = reader->nextVideoFrame();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->image.size(), QSize(255, 120));
  EXPECT_TRUE(near(middleColour(picture->image), recordedmovie::backgroundAt(stillAndMovingRecipe(), 0), 40));
  testmovie::Recipe turned;
  turned.rotation = 90;
  options.maxPictureSide = 48;
  const auto small = openReader(writtenMovie(QStringLiteral("small-turned.mov"), turned), options);
  ASSERT_TRUE(small);
  const auto upright = small->nextVideoFrame();
  ASSERT_TRUE(upright);
  EXPECT_EQ(upright->image.size(), QSize(28, 48)) << "160 × 96 stored sideways, shown 96 × 160";
}

}  // namespace
