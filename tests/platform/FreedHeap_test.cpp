#include "platform/FreedHeap.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Resident anonymous memory of this process, in kB.
qint64 freedHeapTestAnonymousKb() {
  QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
  if (!rollup.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : rollup.readAll().split('\n')) {
    if (!line.startsWith("Anonymous:")) continue;
    return line.mid(10).trimmed().split(' ').constFirst().toLongLong();
  }
  return -1;
}

// Blocks below the allocator's mmap threshold, so that they live in a heap;
// one in eight stays allocated and holds the freed ones between it, which
// the allocator then never gives back by itself.
constexpr size_t kFreedHeapBlock = 64 * 1024;
constexpr int kFreedHeapBlocks = 384;  // 24 MB

struct FragmentedHeap {
  std::vector<unsigned char *> kept;

  void make() {
    std::vector<unsigned char *> blocks;
    for (int i = 0; i < kFreedHeapBlocks; ++i) {
      auto *block = static_cast<unsigned char *>(std::malloc(kFreedHeapBlock));
      std::memset(block, i & 0xff, kFreedHeapBlock);
      blocks.push_back(block);
    }
    for (int i = 0; i < kFreedHeapBlocks; ++i) {
      if (i % 8 == 7) kept.push_back(blocks[size_t(i)]);
      else std::free(blocks[size_t(i)]);
    }
  }
  // Every kept block still holds what was written into it.
  [[nodiscard]] bool intact() const {
    for (size_t k = 0; k < kept.size(); ++k) {
      const auto expected = static_cast<unsigned char>((k * 8 + 7) & 0xff);
      for (size_t offset = 0; offset < kFreedHeapBlock; offset += 4096)
        if (kept[k][offset] != expected) return false;
    }
    return true;
  }
  ~FragmentedHeap() {
    for (unsigned char *block : kept) std::free(block);
  }
};

// Of the 21 MB freed, most must go back; the kept blocks and the allocator's
// own pages stay.
constexpr qint64 kFreedHeapAtLeastKb = 16 * 1024;

// AddressSanitizer's allocator holds freed blocks in its own quarantine: the
// C library's heap, which the call trims, is not where they live.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFreedHeapUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFreedHeapUnderSanitizer = true;
#else
constexpr bool kFreedHeapUnderSanitizer = false;
#endif
#else
constexpr bool kFreedHeapUnderSanitizer = false;
#endif

}  // namespace

TEST(FreedHeap, GivesBackTheFreedPagesOfTheMainHeapAndKeepsWhatIsInUse) {
  if (kFreedHeapUnderSanitizer) GTEST_SKIP() << "the sanitizer's allocator is not the C library's";
  FragmentedHeap heap;
  heap.make();
  const qint64 before = freedHeapTestAnonymousKb();
  ASSERT_GT(before, 0);
  EXPECT_TRUE(FreedHeap::giveBack());
  const qint64 after = freedHeapTestAnonymousKb();
  EXPECT_GE(before - after, kFreedHeapAtLeastKb) << before << " kB before, " << after << " kB after";
  EXPECT_TRUE(heap.intact());

  // The freed chunks are still the allocator's to hand out again.
  std::vector<void *> again;
  for (int i = 0; i < 16; ++i) {
    again.push_back(std::malloc(kFreedHeapBlock));
    ASSERT_NE(again.back(), nullptr);
    std::memset(again.back(), 0x5a, kFreedHeapBlock);
  }
  for (void *block : again) std::free(block);
  EXPECT_TRUE(heap.intact());
}

TEST(FreedHeap, GivesBackWhatAnEndedThreadFreedInItsArena) {
  if (kFreedHeapUnderSanitizer) GTEST_SKIP() << "the sanitizer's allocator is not the C library's";
  FragmentedHeap heap;
  // A thread of its own allocates in an arena of its own; the arena and its
  // free chunks outlive the thread.
  std::thread([&heap] { heap.make(); }).join();
  const qint64 before = freedHeapTestAnonymousKb();
  ASSERT_GT(before, 0);
  EXPECT_TRUE(FreedHeap::giveBack());
  const qint64 after = freedHeapTestAnonymousKb();
  EXPECT_GE(before - after, kFreedHeapAtLeastKb) << before << " kB before, " << after << " kB after";
  EXPECT_TRUE(heap.intact());
}
