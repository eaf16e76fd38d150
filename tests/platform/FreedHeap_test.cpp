#include "platform/FreedHeap.h"

#include "support/Sanitizer.h"

#include <QFile>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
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

// A call chain as deep as a first layout's: 256 frames of a 4 kB buffer each.
constexpr int kFreedStackDepth = 256;
constexpr size_t kFreedStackFrame = 4096;

// Fills each frame's buffer, reads it back on the way up; returns the sum of
// what it read and the deepest frame's address.
[[gnu::noinline]] long freedStackDescend(int depth, std::uintptr_t &deepest) {
  volatile unsigned char buffer[kFreedStackFrame];
  for (size_t i = 0; i < kFreedStackFrame; i += 64) buffer[i] = static_cast<unsigned char>(depth);
  long sum = 0;
  if (depth > 1) sum = freedStackDescend(depth - 1, deepest);
  else deepest = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  for (size_t i = 0; i < kFreedStackFrame; i += 64) sum += buffer[i];
  return sum;
}

long freedStackExpectedSum() {
  long sum = 0;
  for (int depth = 1; depth <= kFreedStackDepth; ++depth) sum += long(depth & 0xff) * long(kFreedStackFrame / 64);
  return sum;
}

// Resident pages of [begin, end), both on page bounds.
long freedStackResidentPages(std::uintptr_t begin, std::uintptr_t end) {
  const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((end - begin) / page);
  if (::mincore(reinterpret_cast<void *>(begin), end - begin, resident.data()) != 0) return -1;
  long count = 0;
  for (unsigned char flags : resident) count += flags & 1;
  return count;
}

struct FreedStackOutcome {
  long sum = 0;
  long residentBefore = 0;
  long residentAfter = 0;
  long pagesMeasured = 0;
  bool frameIntact = false;
  long sumAgain = 0;
};

// Runs on the thread under test: descends, gives back, checks what stayed.
FreedStackOutcome freedStackRoundTrip() {
  FreedStackOutcome outcome;
  // This frame's own values, which must survive the call.
  volatile unsigned char mine[256];
  for (size_t i = 0; i < sizeof mine; ++i) mine[i] = static_cast<unsigned char>(i ^ 0xa5);
  std::uintptr_t deepest = 0;
  outcome.sum = freedStackDescend(kFreedStackDepth, deepest);
  const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  // From the deepest frame's page to well below what the call keeps.
  const std::uintptr_t begin = deepest & ~(page - 1);
  const std::uintptr_t end = (here - FreedHeap::kStackKeptBelowCaller - 4 * page) & ~(page - 1);
  outcome.pagesMeasured = long((end - begin) / page);
  outcome.residentBefore = freedStackResidentPages(begin, end);
  FreedHeap::giveBackUnusedStack();
  outcome.residentAfter = freedStackResidentPages(begin, end);
  outcome.frameIntact = true;
  for (size_t i = 0; i < sizeof mine; ++i)
    if (mine[i] != static_cast<unsigned char>(i ^ 0xa5)) outcome.frameIntact = false;
  outcome.sumAgain = freedStackDescend(kFreedStackDepth, deepest);
  return outcome;
}

}  // namespace

TEST(FreedHeap, GivesBackTheStackADeepCallLeftAndKeepsTheCallersFrames) {
  struct Case {
    const char *thread;
    bool ownThread;
  };
  for (const Case &c : {Case{"the main thread", false}, Case{"a thread of its own", true}}) {
    SCOPED_TRACE(c.thread);
    FreedStackOutcome outcome;
    if (c.ownThread) std::thread([&outcome] { outcome = freedStackRoundTrip(); }).join();
    else outcome = freedStackRoundTrip();
    EXPECT_EQ(outcome.sum, freedStackExpectedSum());
    // The descent left most of its pages resident, and none of them stays.
    ASSERT_GT(outcome.pagesMeasured, 200);
    EXPECT_GT(outcome.residentBefore, outcome.pagesMeasured * 9 / 10);
    EXPECT_EQ(outcome.residentAfter, 0);
    EXPECT_TRUE(outcome.frameIntact);
    // The pages given back serve the next descent as before.
    EXPECT_EQ(outcome.sumAgain, freedStackExpectedSum());
  }
}

TEST(FreedHeap, GivesBackTheFreedPagesOfTheMainHeapAndKeepsWhatIsInUse) {
  // AddressSanitizer's allocator holds freed blocks in its own quarantine:
  // the C library's heap, which the call trims, is not where they live.
  if (testsupport::kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator is not the C library's";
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
  if (testsupport::kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator is not the C library's";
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

namespace {

// How many heaps the C library's allocator keeps (its report names each).
int freedHeapArenaCount() {
  char *text = nullptr;
  size_t size = 0;
  FILE *report = ::open_memstream(&text, &size);
  if (!report) return -1;
  ::malloc_info(0, report);
  std::fclose(report);
  int count = 0;
  for (const char *at = text; (at = std::strstr(at, "<heap nr=")); ++at) ++count;
  std::free(text);
  return count;
}

// Starts `count` threads that each allocate while all the others are alive
// and allocating: with no limit, each would get a heap of its own.
void freedHeapAllocateOnThreadsAtOnce(int count) {
  std::mutex lock;
  std::condition_variable changed;
  int allocated = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i)
    threads.emplace_back([&] {
      void *block = std::malloc(512);
      std::memset(block, 1, 512);
      std::unique_lock<std::mutex> hold(lock);
      ++allocated;
      changed.notify_all();
      changed.wait(hold, [&] { return allocated == count; });
      hold.unlock();
      std::free(block);
    });
  for (std::thread &thread : threads) thread.join();
}

constexpr int kFreedHeapThreads = 8;

}  // namespace

// In a process of its own, since the limit holds for the process's life.
TEST(FreedHeapDeathTest, LimitedArenasKeepConcurrentThreadsToThatManyHeaps) {
  if (testsupport::kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator is not the C library's";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char *what;
    int limit;  // 0: none
    int exitCode;
  };
  // Exit codes: 0 when the threads stayed within the limit's heaps, 3 when
  // they took more than two new ones.
  for (const Case &c : {Case{"limited to two", 2, 0}, Case{"unlimited", 0, 3}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          const int before = freedHeapArenaCount();
          if (c.limit > 0) FreedHeap::limitArenas(c.limit);
          freedHeapAllocateOnThreadsAtOnce(kFreedHeapThreads);
          const int after = freedHeapArenaCount();
          if (before <= 0 || after <= 0) std::_Exit(1);
          if (after <= std::max(before, c.limit)) std::_Exit(0);
          std::_Exit(after - before > 2 ? 3 : 2);
        },
        testing::ExitedWithCode(c.exitCode), "");
  }
}
