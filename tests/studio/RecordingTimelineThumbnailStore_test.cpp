// The filmstrip's thumbnails: levels and tiles for a zoom, the frame each slot
// is made from, the bounded queue and cache, the freeze while zooming, and the
// batches made from a movie our recorder wrote.
#include "studio/lanes/RecordingTimelineThumbnailStore.h"

#include "support/RecordedMovie.h"
#include "support/TestEnvironment.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Store = RecordingTimelineThumbnailStore;
using Key = RecordingTimelineThumbnailStore::Key;

QImage thumbnailPicture(int hue) {
  QImage image(16, 9, QImage::Format_RGB32);
  image.fill(QColor::fromHsv(hue % 360, 200, 200));
  return image;
}

std::vector<Store::Sample> thumbnailSamples(const std::vector<Key> &keys) {
  std::vector<Store::Sample> made;
  for (const Key &key : keys) made.push_back({key, thumbnailPicture(key.level * 40 + key.index)});
  return made;
}

std::vector<Key> requestedKeys(const std::vector<Store::Request> &requests) {
  std::vector<Key> keys;
  for (const auto &request : requests) keys.push_back(request.key);
  return keys;
}

std::vector<Key> levelZeroKeys(int from, int to) {
  std::vector<Key> keys;
  for (int index = from; index <= to; ++index) keys.push_back({0, index});
  return keys;
}

// --- Levels and grids -----------------------------------------------------------------------

struct GridCase {
  const char *name;
  double duration;
  double span;
  Store::Grid grid;
};

const GridCase kGridCases[] = {
    {"noSpan_levelZeroSlots", 60, 0, {0, 1.875}},
    {"wideSpan_spacingDoubled", 60, 5.8, {0, 7.5}},
    {"tenthOfThat_levelOne", 60, 0.58, {1, 0.9375}},
    {"hundredth_finestLevelFour", 60, 0.058, {4, 0.1171875}},
    {"tinySpan_stopsAtTheFinestLevel", 60, 0.0001, {4, 0.1171875}},
    {"tenSeconds_neverPastLevelOne", 10, 0.001, {1, 0.15625}},
    {"threePointTwo_levelZeroOnly", 3.2, 0.001, {0, 0.1}},
    {"shortMovie_levelZeroOnly", 1, 0.001, {0, 0.03125}},
    {"noMovie_nothingToDraw", 0, 1, {0, 0}},
    {"negativeSpan_levelZeroSlots", 60, -3, {0, 1.875}},
};

class ThumbnailGrid : public testing::TestWithParam<GridCase> {};

TEST_P(ThumbnailGrid, FitsTheSpanWithinTheLevels) {
  Store store;
  store.setDuration(GetParam().duration);
  const Store::Grid grid = store.grid(GetParam().span);
  EXPECT_EQ(grid.level, GetParam().grid.level);
  EXPECT_DOUBLE_EQ(grid.spacing, GetParam().grid.spacing);
}

INSTANTIATE_TEST_SUITE_P(Spans, ThumbnailGrid, testing::ValuesIn(kGridCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ThumbnailStore, AMovieWithoutLengthQueuesNothingAndDrawsNothing) {
  for (const double duration : {0.0, -4.0, double(NAN), double(INFINITY)}) {
    Store store;
    store.prepare(testsupport::sandboxHome() + QStringLiteral("/none.mov"), duration);
    EXPECT_EQ(store.duration(), 0) << duration;
    EXPECT_EQ(store.pendingCount(), 0u) << duration;
    EXPECT_EQ(store.grid(1), (Store::Grid{0, 0})) << duration;
    EXPECT_TRUE(store.image(1, 0).isNull()) << duration;
    EXPECT_EQ(store.pendingCount(), 0u) << duration;
  }
}

// --- The frame of a slot --------------------------------------------------------------------

struct RequestCase {
  const char *name;
  double duration;
  Key key;
  double sourceTime;
  double tolerance;
};

const RequestCase kRequestCases[] = {
    {"lastLevelZeroSlot_atItsMiddle", 60, {0, 31}, 59.0625, 0.25},
    {"firstLevelZeroSlot_atItsMiddle", 60, {0, 0}, 0.9375, 0.25},
    {"finerSlot_toleranceAThirdOfIt", 60, {3, 5}, 5.5 * 60 / 256.0, 60 / 256.0 / 3},
    {"middlePastTheEnd_clampedBeforeIt", 1, {0, 31}, 0.95, 1 / 96.0},
    {"slotPastTheMovie_clampedBeforeItsEnd", 10, {1, 70}, 9.95, 0.15625 / 3},
};

class ThumbnailRequest : public testing::TestWithParam<RequestCase> {};

TEST_P(ThumbnailRequest, TakesTheSlotsMiddleWithinTheMovie) {
  const Store::Request made = Store::request(GetParam().key, GetParam().duration);
  EXPECT_EQ(made.key, GetParam().key);
  EXPECT_DOUBLE_EQ(made.sourceTime, GetParam().sourceTime);
  EXPECT_DOUBLE_EQ(made.tolerance, GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(Slots, ThumbnailRequest, testing::ValuesIn(kRequestCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Lookups and the queue ------------------------------------------------------------------

// A store of a 60 s movie with no movie behind it: what is asked for stays queued.
class ThumbnailLookup : public testing::Test {
protected:
  Store store;
  void SetUp() override { store.setDuration(60); }
  [[nodiscard]] bool queued(Key key) const {
    return std::find(store.queue().begin(), store.queue().end(), key) != store.queue().end();
  }
};

TEST_F(ThumbnailLookup, TheEndsOfTheMovieUseItsFirstAndLastSlots) {
  store.absorb(thumbnailSamples({{2, 0}, {2, 127}}));
  EXPECT_EQ(store.image(60, 2), store.images().value({2, 127})) << "the very end is in the last slot";
  EXPECT_EQ(store.image(1e9, 2), store.images().value({2, 127}));
  EXPECT_EQ(store.image(-5, 2), store.images().value({2, 0}));
  EXPECT_EQ(store.image(double(NAN), 2), store.images().value({2, 0}));
  EXPECT_TRUE(store.queue().empty()) << "all of them were there";
}

TEST_F(ThumbnailLookup, AMissingSlotFallsBackToACoarserLevelAndIsAskedFor) {
  store.absorb(thumbnailSamples({{1, 3}, {0, 1}}));
  // Level 2 slot 7 (3.28125 s ... 3.75 s) lies in level 1 slot 3 and level 0 slot 1.
  EXPECT_EQ(store.image(3.5, 2), store.images().value({1, 3}));
  EXPECT_TRUE(queued({2, 7}));
  EXPECT_EQ(store.image(3.5, 3), store.images().value({1, 3})) << "two levels up";
  EXPECT_TRUE(queued({3, 14}));
  EXPECT_EQ(store.image(2.0, 1), store.images().value({0, 1})) << "level 1 slot 2 is missing: level 0";
  EXPECT_TRUE(store.image(40, 2).isNull()) << "nothing above it";
  EXPECT_EQ(store.queue().size(), 4u);

  (void)store.grid(0.58);
  store.deferSampling(10);
  EXPECT_EQ(store.image(3.0, 2), store.images().value({1, 3})) << "frozen: the parent all the same";
  EXPECT_EQ(store.queue().size(), 4u) << "and nothing new asked for";
}

TEST_F(ThumbnailLookup, TheQueueKeepsTheNewest240AndNeverTakesAKeyTwice) {
  store.absorb(thumbnailSamples({{4, 0}}));
  const double slot = 60 / 512.0;
  for (int index = 1; index <= 241; ++index) (void)store.image((index + 0.5) * slot, 4);
  ASSERT_EQ(store.queue().size(), 240u);
  EXPECT_EQ(store.queue().front(), (Key{4, 2})) << "the oldest went";
  EXPECT_FALSE(store.isPending({4, 1})) << "and may be asked for again";
  (void)store.image(1.5 * slot, 4);
  EXPECT_EQ(store.queue().back(), (Key{4, 1}));
  EXPECT_FALSE(store.isPending({4, 2}));

  const auto before = store.queue();
  (void)store.image(0.5 * slot, 4);
  (void)store.image(100.5 * slot, 4);
  EXPECT_EQ(store.queue(), before) << "stored or already waiting: not queued again";
}

// --- The cache ------------------------------------------------------------------------------

TEST(ThumbnailStore, ABatchOverSevenHundredEvictsTheOldestFinerImagesNeverLevelZero) {
  Store store;
  store.setDuration(600);
  std::vector<Key> stored = {{1, 0}, {1, 1}, {1, 2}};
  const auto zero = levelZeroKeys(0, 31);
  stored.insert(stored.end(), zero.begin(), zero.end());
  for (int index = 0; index < 665; ++index) stored.push_back({5, index});
  ASSERT_EQ(stored.size(), 700u);
  store.absorb(thumbnailSamples(stored));
  EXPECT_EQ(store.images().size(), 700) << "not above the bound yet";

  store.absorb(thumbnailSamples({{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}}));
  EXPECT_EQ(store.images().size(), 700);
  for (const Key gone : {Key{1, 0}, Key{1, 1}, Key{1, 2}, Key{5, 0}, Key{5, 1}})
    EXPECT_FALSE(store.images().contains(gone)) << gone.level << "/" << gone.index;
  for (const Key &kept : zero) EXPECT_TRUE(store.images().contains(kept)) << kept.index;
  EXPECT_TRUE(store.images().contains({5, 2}));
  EXPECT_TRUE(store.images().contains({6, 4}));
  EXPECT_EQ(store.insertionOrder().front(), (Key{0, 0}));
  EXPECT_EQ(store.insertionOrder().size(), 700u);

  store.absorb(thumbnailSamples({{0, 3}}));
  EXPECT_EQ(store.insertionOrder().size(), 700u) << "a replaced image keeps its place";
}

// --- Freezing while zooming -----------------------------------------------------------------

TEST(ThumbnailStore, RepeatedDeferralsHoldTheLevelAndItsEndIsToldOnce) {
  Store store;
  store.setDuration(60);
  int changes = 0;
  QObject::connect(&store, &Store::changed, [&] { ++changes; });
  ASSERT_EQ(store.grid(0.58).level, 1);
  for (int step = 0; step < 5; ++step) {
    store.deferSampling(0.22);
    EXPECT_EQ(store.grid(0.058), (Store::Grid{1, 0.1171875 * 8})) << "the frozen level, tiles spaced to the span";
    QTest::qWait(100);
  }
  EXPECT_EQ(store.frozenLevel(), std::optional(1));
  EXPECT_EQ(changes, 0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !store.frozenLevel(); }, 1000));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(store.grid(0.058).level, 4) << "the next grid settles anew";
  QTest::qWait(300);
  EXPECT_EQ(changes, 1);

  store.deferSampling(0.05);
  EXPECT_EQ(store.grid(5.8), (Store::Grid{4, 7.5})) << "frozen at a finer level than the span needs";
}

TEST(ThumbnailStore, ADeferralBeforeAnyGridFreezesNothingAndEndsSilently) {
  Store store;
  store.setDuration(60);
  int changes = 0;
  QObject::connect(&store, &Store::changed, [&] { ++changes; });
  store.deferSampling(0.05);
  EXPECT_FALSE(store.frozenLevel());
  EXPECT_EQ(store.grid(0.58).level, 1);
  QTest::qWait(200);
  EXPECT_EQ(changes, 0);
}

// --- Batches from a recording ---------------------------------------------------------------

// A size off the common ones, moving at the start and end and still in between, as a recording is.
recordedmovie::Recipe filmstripRecipe() {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(1002, 602);
  recipe.seconds = 6.4;
  recipe.moving = {{0, 2}, {4.5, 1e9}};
  recipe.systemAudio = false;
  recipe.microphone = false;
  return recipe;
}

// The frame index a thumbnail shows, read from its bar code at the movie's size.
int thumbnailFrameIndex(const QImage &thumbnail, QSize movieSize) {
  return recordedmovie::frameIndex(
      thumbnail.convertToFormat(QImage::Format_RGB32).scaled(movieSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

TEST(ThumbnailStoreOnARecording, LevelZeroComesInBatchesOfTheNewestEightWithFramesFromTheirSlots) {
  const recordedmovie::Recipe recipe = filmstripRecipe();
  const recordedmovie::Recorded &recorded = recordedmovie::shared(QStringLiteral("filmstrip.mov"), recipe);
  ASSERT_FALSE(recorded.path.isEmpty()) << "the recorder wrote its movie";
  Store store;
  int changes = 0;
  QObject::connect(&store, &Store::changed, [&] { ++changes; });
  store.prepare(recorded.path, recipe.seconds);
  EXPECT_EQ(requestedKeys(store.runningBatch()), (std::vector<Key>{{0, 0}})) << "slot 0 alone: it started before the rest were queued";
  EXPECT_EQ(store.queue().size(), 31u);
  ASSERT_TRUE(testsupport::waitUntil([&] { return changes == 1; }, 20000));
  EXPECT_EQ(requestedKeys(store.runningBatch()), levelZeroKeys(24, 31)) << "then the newest eight";
  ASSERT_TRUE(testsupport::waitUntil([&] { return store.pendingCount() == 0; }, 60000));
  EXPECT_EQ(changes, 5) << "1 + 8 + 8 + 8 + 7";
  ASSERT_EQ(store.images().size(), 32);

  for (int index = 0; index < 32; ++index) {
    const QImage thumbnail = store.images().value({0, index});
    ASSERT_EQ(thumbnail.size(), QSize(180, 108)) << "fits 180 × 110 with the movie's aspect; slot " << index;
    const Store::Request asked = Store::request({0, index}, recipe.seconds);
    const int frame = thumbnailFrameIndex(thumbnail, recipe.size);
    ASSERT_GE(frame, 0) << index;
    ASSERT_LT(frame, recorded.frameTimes.size()) << index;
    // A frame on screen somewhere within the tolerance around the slot's middle.
    const double starts = recorded.frameTimes.at(frame);
    const double ends = frame + 1 < recorded.frameTimes.size() ? recorded.frameTimes.at(frame + 1) : recipe.seconds;
    EXPECT_LE(starts, asked.sourceTime + asked.tolerance + 1e-3) << "slot " << index;
    EXPECT_GT(ends, asked.sourceTime - asked.tolerance - 1e-3) << "slot " << index;
    const QColor middle = thumbnail.pixelColor(90, 40);
    const QColor expected = recordedmovie::backgroundAt(recipe, recorded.frameTimes.at(frame));
    EXPECT_NEAR(middle.red(), expected.red(), 24) << "slot " << index;
    EXPECT_NEAR(middle.green(), expected.green(), 24) << "slot " << index;
    EXPECT_NEAR(middle.blue(), expected.blue(), 24) << "slot " << index;
  }

  // The lane's lookups bring the finer level, and the store keeps it.
  const double slot = recipe.seconds / 64;
  for (int index = 0; index < 10; ++index) (void)store.image((index + 0.5) * slot, 1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return store.pendingCount() == 0; }, 60000));
  for (int index = 0; index < 10; ++index) EXPECT_TRUE(store.images().contains({1, index})) << index;
  store.releaseResources();
}

TEST(ThumbnailStoreOnARecording, ReleasingDuringABatchStoresNothingAndTellsNoOne) {
  const recordedmovie::Recipe recipe = filmstripRecipe();
  const recordedmovie::Recorded &recorded = recordedmovie::shared(QStringLiteral("filmstrip.mov"), recipe);
  ASSERT_FALSE(recorded.path.isEmpty()) << "the recorder wrote its movie";
  Store store;
  int changes = 0;
  QObject::connect(&store, &Store::changed, [&] { ++changes; });
  store.prepare(recorded.path, recipe.seconds);
  ASSERT_FALSE(store.runningBatch().empty());
  store.releaseResources();
  EXPECT_TRUE(store.runningBatch().empty());
  QTest::qWait(1500);
  EXPECT_TRUE(store.images().isEmpty());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(store.grid(1), (Store::Grid{0, 0}));
}

// The filmstrip's decoders ran beside the preview's for the first seconds of playing after opening.
TEST(ThumbnailStoreOnARecording, HeldWhilePlayingItStopsItsBatchAndMakesItFirstOnceReleased) {
  const recordedmovie::Recipe recipe = filmstripRecipe();
  const recordedmovie::Recorded &recorded = recordedmovie::shared(QStringLiteral("filmstrip.mov"), recipe);
  ASSERT_FALSE(recorded.path.isEmpty()) << "the recorder wrote its movie";
  Store store;
  int changes = 0;
  QObject::connect(&store, &Store::changed, [&] { ++changes; });
  store.prepare(recorded.path, recipe.seconds);
  ASSERT_TRUE(testsupport::waitUntil([&] { return changes == 1; }, 20000));
  ASSERT_EQ(requestedKeys(store.runningBatch()), levelZeroKeys(24, 31));
  store.setHeld(true);
  EXPECT_TRUE(store.runningBatch().empty()) << "the running batch stops";
  EXPECT_EQ(store.pendingCount(), 31u) << "its requests wait with the rest";
  EXPECT_TRUE(store.image(2.95, 1).isNull());
  EXPECT_TRUE(store.runningBatch().empty()) << "a request while held starts nothing";
  QTest::qWait(1000);
  EXPECT_EQ(changes, 1) << "the stopped batch stores nothing";
  EXPECT_EQ(store.images().size(), 1);

  store.setHeld(false);
  const std::vector<Key> resumed = requestedKeys(store.runningBatch());
  ASSERT_EQ(resumed.size(), Store::kBatchSize);
  EXPECT_EQ(resumed.back(), (Key{1, 29})) << "the newest request first: level 1 has 0.1 s slots";
  ASSERT_TRUE(testsupport::waitUntil([&] { return store.pendingCount() == 0; }, 60000));
  EXPECT_EQ(store.images().size(), 33) << "level 0 and the slot asked for while held";
}

TEST(ThumbnailStoreOnARecording, AThumbnailThatCannotBeMadeIsNotAskedForAgainUntilThePrepare) {
  const QString missing = testsupport::sandboxHome() + QStringLiteral("/no-such-movie.mov");
  Store store;
  int changes = 0;
  QObject::connect(&store, &Store::changed, [&] { ++changes; });
  store.prepare(missing, 10);
  ASSERT_TRUE(testsupport::waitUntil([&] { return store.pendingCount() == 0; }, 10000)) << "every batch ends";
  EXPECT_TRUE(store.images().isEmpty());
  EXPECT_EQ(changes, 0) << "nothing came, nobody is told";
  for (int index = 0; index < 32; ++index) EXPECT_TRUE(store.isPending({0, index})) << index;
  EXPECT_TRUE(store.image(3, 0).isNull());
  EXPECT_EQ(store.pendingCount(), 0u) << "a failed slot is not asked for again";
  EXPECT_TRUE(store.image(3, 1).isNull());
  EXPECT_EQ(store.pendingCount(), 1u) << "another slot still is";
  ASSERT_TRUE(testsupport::waitUntil([&] { return store.pendingCount() == 0; }, 10000));

  // A batch is made in time order; a cancelled one gives nothing.
  const recordedmovie::Recipe recipe = filmstripRecipe();
  const recordedmovie::Recorded &recorded = recordedmovie::shared(QStringLiteral("filmstrip.mov"), recipe);
  ASSERT_FALSE(recorded.path.isEmpty()) << "the recorder wrote its movie";
  std::atomic<bool> cancelled{false};
  const auto made = Store::render(recorded.path,
                                  {Store::request({0, 4}, recipe.seconds), Store::request({0, 2}, recipe.seconds)},
                                  cancelled);
  std::vector<Key> keys;
  for (const auto &sample : made) keys.push_back(sample.key);
  EXPECT_EQ(keys, (std::vector<Key>{{0, 2}, {0, 4}}));
  cancelled = true;
  EXPECT_TRUE(Store::render(recorded.path, {Store::request({0, 4}, recipe.seconds)}, cancelled).empty());

  store.prepare(missing, 10);
  EXPECT_EQ(store.pendingCount(), 32u) << "starting over asks again";
  store.releaseResources();
}

}  // namespace
