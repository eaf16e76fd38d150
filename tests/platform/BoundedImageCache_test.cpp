#include "platform/BoundedImageCache.h"


#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A one-row image whose cost is exactly `bytes` (a multiple of 4).
QImage imageCosting(qint64 bytes) {
  QImage image(int(bytes / 4), 1, QImage::Format_ARGB32);
  image.fill(Qt::red);
  return image;
}

QString key(int i) { return QStringLiteral("k%1").arg(i); }

}  // namespace

TEST(BoundedImageCache, CostIsBytesPerRowTimesHeight) {
  QImage image(10, 7, QImage::Format_ARGB32);
  EXPECT_EQ(BoundedImageCache::cost(image), image.bytesPerLine() * 7);
  EXPECT_EQ(BoundedImageCache::cost(imageCosting(400)), 400);
}

TEST(BoundedImageCache, InsertWithoutLeaseStoresNothingAndLookupsChangeNothing) {
  BoundedImageCache cache(1000, 4);
  cache.insert(imageCosting(100), key(1), cache.currentGeneration());
  EXPECT_FALSE(cache.image(key(1)).has_value());
  EXPECT_EQ(cache.entryCount(), 0);
  EXPECT_EQ(cache.currentGeneration(), 0u);

  auto lease = cache.makeLease();
  cache.insert(imageCosting(100), key(1), cache.currentGeneration());
  ASSERT_TRUE(cache.image(key(1)).has_value());
  EXPECT_EQ(cache.image(key(1))->width(), 25);
  EXPECT_EQ(cache.totalBytes(), 100);
}

TEST(BoundedImageCache, StaleGenerationIsRefusedAfterRemoveAll) {
  BoundedImageCache cache(1000, 4);
  auto lease = cache.makeLease();
  const quint64 before = cache.currentGeneration();
  cache.insert(imageCosting(100), key(1), before);
  cache.removeAll();
  EXPECT_EQ(cache.entryCount(), 0);
  EXPECT_EQ(cache.totalBytes(), 0);
  EXPECT_NE(cache.currentGeneration(), before);

  cache.insert(imageCosting(100), key(2), before);
  EXPECT_FALSE(cache.image(key(2)).has_value());
  cache.insert(imageCosting(100), key(2), cache.currentGeneration());
  EXPECT_TRUE(cache.image(key(2)).has_value());
  EXPECT_EQ(cache.leaseCount(), 1);  // removeAll keeps the leases
}

TEST(BoundedImageCache, EndingTheLastOfTwoLeasesEmptiesAndAdvancesTheGeneration) {
  BoundedImageCache cache(1000, 4);
  std::optional<BoundedImageCache::Lease> first = cache.makeLease();
  std::optional<BoundedImageCache::Lease> second = cache.makeLease();
  cache.insert(imageCosting(100), key(1), cache.currentGeneration());
  const quint64 generation = cache.currentGeneration();

  first.reset();
  EXPECT_EQ(cache.leaseCount(), 1);
  EXPECT_TRUE(cache.image(key(1)).has_value());
  EXPECT_EQ(cache.currentGeneration(), generation);

  second.reset();
  EXPECT_EQ(cache.leaseCount(), 0);
  EXPECT_EQ(cache.entryCount(), 0);
  EXPECT_EQ(cache.currentGeneration(), generation + 1);

  // A new lease starts from empty; an insert prepared before the emptying stays out.
  auto again = cache.makeLease();
  cache.insert(imageCosting(100), key(1), generation);
  EXPECT_EQ(cache.entryCount(), 0);
}

TEST(BoundedImageCache, MovedLeaseCountsOnce) {
  BoundedImageCache cache(1000, 4);
  {
    auto lease = cache.makeLease();
    BoundedImageCache::Lease moved = std::move(lease);
    EXPECT_EQ(cache.leaseCount(), 1);
    auto other = cache.makeLease();
    moved = std::move(other);  // the overwritten lease ends
    EXPECT_EQ(cache.leaseCount(), 1);
  }
  EXPECT_EQ(cache.leaseCount(), 0);
}

TEST(BoundedImageCache, EvictsTheLeastRecentlyStoredOrFound) {
  BoundedImageCache cache(1'000'000, 4);
  auto lease = cache.makeLease();
  for (int i = 1; i <= 4; ++i) cache.insert(imageCosting(100), key(i), cache.currentGeneration());

  cache.insert(imageCosting(100), key(5), cache.currentGeneration());
  EXPECT_FALSE(cache.image(key(1)).has_value());
  EXPECT_EQ(cache.entryCount(), 4);

  // Finding the oldest entry just before the insert saves it; the next-oldest goes.
  ASSERT_TRUE(cache.image(key(2)).has_value());
  cache.insert(imageCosting(100), key(6), cache.currentGeneration());
  EXPECT_TRUE(cache.image(key(2)).has_value());
  EXPECT_FALSE(cache.image(key(3)).has_value());
}

TEST(BoundedImageCache, ReplacingAKeySubtractsItsOldCostFirst) {
  BoundedImageCache cache(400, 4);
  auto lease = cache.makeLease();
  cache.insert(imageCosting(200), key(1), cache.currentGeneration());
  cache.insert(imageCosting(200), key(2), cache.currentGeneration());
  // Same cost under an existing key: nothing else is evicted.
  cache.insert(imageCosting(200), key(1), cache.currentGeneration());
  EXPECT_EQ(cache.entryCount(), 2);
  EXPECT_EQ(cache.totalBytes(), 400);
  EXPECT_TRUE(cache.image(key(2)).has_value());
}

TEST(BoundedImageCache, ImageCostingTheByteLimitIsStoredAndOneByteMoreIsRefused) {
  BoundedImageCache cache(400, 4);
  auto lease = cache.makeLease();
  cache.insert(imageCosting(100), key(1), cache.currentGeneration());
  cache.insert(imageCosting(100), key(2), cache.currentGeneration());

  QImage tooBig(401, 1, QImage::Format_Grayscale8);  // 404 bytes per row after alignment
  ASSERT_GT(BoundedImageCache::cost(tooBig), 400);
  cache.insert(tooBig, key(3), cache.currentGeneration());
  EXPECT_EQ(cache.entryCount(), 2);  // refused without evicting anything

  cache.insert(imageCosting(400), key(4), cache.currentGeneration());
  EXPECT_EQ(cache.entryCount(), 1);
  EXPECT_EQ(cache.totalBytes(), 400);
  EXPECT_TRUE(cache.image(key(4)).has_value());
}

TEST(BoundedImageCache, CountLimitOfZeroRefusesEverything) {
  BoundedImageCache cache(1000, 0);
  auto lease = cache.makeLease();
  cache.insert(imageCosting(4), key(1), cache.currentGeneration());
  EXPECT_EQ(cache.entryCount(), 0);
}

TEST(BoundedImageCache, KeepsItsLimitsUnderConcurrentUse) {
  BoundedImageCache cache(2000, 8);
  std::atomic<bool> limitsBroken = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 400; ++i) {
        std::optional<BoundedImageCache::Lease> lease = cache.makeLease();
        const QString k = key((t * 7 + i) % 13);
        if (!cache.image(k)) {
          const quint64 generation = cache.currentGeneration();
          cache.insert(imageCosting(4 * (1 + (i % 150))), k, generation);
        }
        if (i % 50 == 0) cache.removeAll();
        if (cache.totalBytes() > 2000 || cache.entryCount() > 8) limitsBroken = true;
        lease.reset();
      }
    });
  }
  for (auto &thread : threads) thread.join();
  EXPECT_FALSE(limitsBroken);
  EXPECT_EQ(cache.leaseCount(), 0);
  EXPECT_EQ(cache.entryCount(), 0);
  EXPECT_EQ(cache.totalBytes(), 0);
}
