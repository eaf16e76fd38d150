#include "platform/BackgroundPriority.h"
#include "platform/SchedulingAttributes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <thread>
#include <vector>

namespace {

struct ThreadPriority {
  int policy = -1;
  int niceness = 0;
};

ThreadPriority currentPriority() {
  ThreadPriority priority;
  sched_param parameters{};
  pthread_getschedparam(pthread_self(), &priority.policy, &parameters);
  priority.niceness = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
  return priority;
}

// Lowers a new thread as asked, then asks again for the other level.
std::pair<ThreadPriority, ThreadPriority> lowered(BackgroundPriority::Work first, BackgroundPriority::Work second) {
  std::pair<ThreadPriority, ThreadPriority> seen;
  std::thread([&] {
    BackgroundPriority::lowerCurrentThread(first);
    seen.first = currentPriority();
    BackgroundPriority::lowerCurrentThread(second);
    seen.second = currentPriority();
  }).join();
  return seen;
}

TEST(BackgroundPriority, EachLevelMovesItsThreadToTheIdleClassOnceAndLeavesTheCallerAlone) {
  using Work = BackgroundPriority::Work;
  const ThreadPriority caller = currentPriority();
  if (caller.niceness != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  const auto unattended = lowered(Work::unattended, Work::shown);
  const auto shown = lowered(Work::shown, Work::unattended);

  EXPECT_EQ(unattended.first.policy, SCHED_IDLE);
  EXPECT_EQ(unattended.first.niceness, 19);
  EXPECT_EQ(shown.first.policy, SCHED_IDLE);
  EXPECT_EQ(shown.first.niceness, 17);
  // A thread is lowered once: a later call asks nothing of it.
  EXPECT_EQ(unattended.second.niceness, 19);
  EXPECT_EQ(shown.second.niceness, 17);

  const ThreadPriority after = currentPriority();
  EXPECT_EQ(after.policy, caller.policy);
  EXPECT_EQ(after.niceness, caller.niceness);
}

// An export is waited for: it must keep its pace beside other programs, so
// it stays in the ordinary class, below the interface only.
TEST(BackgroundPriority, AwaitedWorkStaysInTheOrdinaryClassBelowTheCallerAndPassesItOn) {
  const ThreadPriority caller = currentPriority();
  if (caller.niceness != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  ThreadPriority awaited, started, askedAgain;
  bool counted = false;
  std::thread([&] {
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::awaited);
    awaited = currentPriority();
    counted = BackgroundPriority::currentThreadIsLowered();
    // What the work starts (its decoder, compositors, the encoder's threads).
    std::thread([&] { started = currentPriority(); }).join();
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::unattended);
    askedAgain = currentPriority();
  }).join();

  EXPECT_EQ(awaited.policy, SCHED_OTHER);
  EXPECT_EQ(awaited.niceness, 10);
  EXPECT_TRUE(counted);
  EXPECT_EQ(started.policy, SCHED_OTHER);
  EXPECT_EQ(started.niceness, 10);
  EXPECT_EQ(askedAgain.policy, SCHED_OTHER);
  EXPECT_EQ(askedAgain.niceness, 10);
  const ThreadPriority after = currentPriority();
  EXPECT_EQ(after.policy, caller.policy);
  EXPECT_EQ(after.niceness, caller.niceness);
}

SchedulingAttributes currentAttributes() {
  SchedulingAttributes attributes;
  syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0);
  return attributes;
}

// The interface's thread asks for 1 ms turns; what it starts, and a thread
// lowered before it asks, keep theirs.
TEST(BackgroundPriority, TheInterfacesThreadAsksForShortTurnsAndWhatItStartsKeepsTheUsualOnes) {
  const ThreadPriority caller = currentPriority();
  if (caller.niceness != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  // Whether this kernel keeps a turn a thread asks for at all (Linux 6.12 on).
  SchedulingAttributes probe;
  std::thread([&] {
    SchedulingAttributes wanted;
    wanted.runtime = 2'000'000;
    syscall(SYS_sched_setattr, 0, &wanted, 0);
    probe = currentAttributes();
  }).join();
  if (probe.runtime != 2'000'000) GTEST_SKIP() << "this kernel keeps no turn of a thread's own";

  SchedulingAttributes before, asked, started;
  ThreadPriority askedPriority;
  std::thread([&] {
    before = currentAttributes();
    BackgroundPriority::giveCurrentThreadShortTurns();
    asked = currentAttributes();
    askedPriority = currentPriority();
    std::thread([&] { started = currentAttributes(); }).join();
  }).join();
  EXPECT_EQ(asked.runtime, 1'000'000u);
  EXPECT_EQ(askedPriority.policy, SCHED_OTHER);
  EXPECT_EQ(askedPriority.niceness, 0);
  EXPECT_EQ(started.runtime, before.runtime) << "a thread it started kept its short turns";
  EXPECT_EQ(started.flags & kSchedulingResetOnFork, 0u);

  ThreadPriority lowered;
  std::thread([&] {
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::unattended);
    BackgroundPriority::giveCurrentThreadShortTurns();
    lowered = currentPriority();
  }).join();
  EXPECT_EQ(lowered.policy, SCHED_IDLE) << "asking for short turns raised a lowered thread";
  EXPECT_EQ(lowered.niceness, 19);
}

// What a pool's threads run at when only a lowered thread hands it work.
std::vector<ThreadPriority> poolPrioritiesFromALoweredThread(QThreadPool &pool) {
  std::vector<ThreadPriority> seen;
  QMutex guard;
  std::thread([&] {
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::unattended);
    const int jobs = pool.maxThreadCount() * 3;
    QSemaphore done;
    for (int i = 0; i < jobs; ++i)
      pool.start([&] {
        const ThreadPriority priority = currentPriority();
        {
          const QMutexLocker locked(&guard);
          seen.push_back(priority);
        }
        done.release();
      });
    done.acquire(jobs);
  }).join();
  return seen;
}

TEST(BackgroundPriority, APoolKeptAtNormalPriorityStaysThereWhateverStartsItsWork) {
  const ThreadPriority caller = currentPriority();
  if (caller.niceness != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  {
    // The fault: threads a lowered thread starts are lowered.
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    const auto seen = poolPrioritiesFromALoweredThread(pool);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().policy, SCHED_IDLE);
    EXPECT_EQ(seen.front().niceness, 19);
  }
  QThreadPool pool;
  pool.setMaxThreadCount(2);
  BackgroundPriority::keepThreadsAtNormalPriority(pool);
  EXPECT_EQ(pool.expiryTimeout(), -1);
  for (const ThreadPriority &priority : poolPrioritiesFromALoweredThread(pool)) {
    EXPECT_EQ(priority.niceness, caller.niceness);
    EXPECT_EQ(priority.policy, caller.policy);
  }
}

// The application keeps Qt's global pool only once a thread lowers itself:
// whatever a lowered thread hands that pool later runs at normal priority.
TEST(BackgroundPriority, QtsGlobalPoolStaysAtNormalPriorityOnceAThreadLowersItself) {
  const ThreadPriority caller = currentPriority();
  if (caller.niceness != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  QThreadPool &pool = *QThreadPool::globalInstance();
  const auto seen = poolPrioritiesFromALoweredThread(pool);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(pool.expiryTimeout(), -1);
  for (const ThreadPriority &priority : seen) {
    EXPECT_EQ(priority.niceness, caller.niceness);
    EXPECT_EQ(priority.policy, caller.policy);
  }
}

// A thread that runs lowered before it asks (a library's helper started from
// a lowered thread) would start the pool's threads lowered: a thread at
// normal priority that lowers itself later starts them instead.
TEST(BackgroundPriority, QtsGlobalPoolIsNotKeptByAThreadThatRunsLoweredAlready) {
  const ThreadPriority caller = currentPriority();
  if (caller.niceness != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  ThreadPriority inherited;
  std::thread([&] {
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19);
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::unattended);
    inherited = currentPriority();
  }).join();
  ASSERT_EQ(inherited.niceness, 19);
  const auto seen = poolPrioritiesFromALoweredThread(*QThreadPool::globalInstance());
  ASSERT_FALSE(seen.empty());
  for (const ThreadPriority &priority : seen) {
    EXPECT_EQ(priority.niceness, caller.niceness);
    EXPECT_EQ(priority.policy, caller.policy);
  }
}

// Threads of this process with Qt's pool's name for its threads.
int pooledThreadsNow() {
  int count = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name(tasks.filePath(task + QStringLiteral("/comm")));
    if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)") ++count;
  }
  return count;
}

// Waits up to ten seconds for at most `count` pooled threads.
bool pooledThreadsFallTo(int count) {
  QDeadlineTimer deadline(10000);
  while (pooledThreadsNow() > count && !deadline.hasExpired()) QThread::msleep(20);
  return pooledThreadsNow() <= count;
}

// Qt's global pool keeps its threads while a lowered thread lives; once the
// last has ended, the event loop lets them end when idle, and a later
// lowering keeps a new set at normal priority.
TEST(BackgroundPriority, QtsGlobalPoolLetsItsThreadsEndOnceNoLoweredThreadLives) {
  const ThreadPriority caller = currentPriority();
  if (caller.niceness != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  QThreadPool &pool = *QThreadPool::globalInstance();
  // No lowered thread lives: the pool has its own expiry.
  QCoreApplication::processEvents();
  ASSERT_NE(pool.expiryTimeout(), -1);
  const int ownExpiry = pool.expiryTimeout();
  pool.setExpiryTimeout(50);
  // Its idle threads wait again, with the short expiry, and end; what stays is other pools'.
  for (int i = 0; i < pool.maxThreadCount(); ++i) pool.start([] {});
  pool.waitForDone();
  QThread::msleep(300);
  const int others = pooledThreadsNow();

  QSemaphore release;
  std::thread held([&] {
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::unattended);
    release.acquire();
  });
  // Kept while the lowered thread lives, whatever the event loop does meanwhile.
  QThread::msleep(200);
  QCoreApplication::processEvents();
  EXPECT_EQ(pool.expiryTimeout(), -1);
  EXPECT_GE(pooledThreadsNow(), others + pool.maxThreadCount());

  release.release();
  held.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(pool.expiryTimeout(), 50);
  EXPECT_TRUE(pooledThreadsFallTo(others));

  // Kept again, at normal priority, by the next lowering.
  for (const ThreadPriority &priority : poolPrioritiesFromALoweredThread(pool)) {
    EXPECT_EQ(priority.niceness, caller.niceness);
    EXPECT_EQ(priority.policy, caller.policy);
  }
  EXPECT_EQ(pool.expiryTimeout(), -1);
  QCoreApplication::processEvents();
  EXPECT_EQ(pool.expiryTimeout(), 50);
  EXPECT_TRUE(pooledThreadsFallTo(others));
  pool.setExpiryTimeout(ownExpiry);
}

// A task of the global pool that lowers itself, and so has the pool keep its
// threads while it holds one of them, still ends.
TEST(BackgroundPriority, AGlobalPoolTaskThatLowersItselfEnds) {
  QThreadPool &pool = *QThreadPool::globalInstance();
  std::atomic<bool> lowered = false;
  pool.start([&] {
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::shown);
    lowered = true;
  });
  EXPECT_TRUE(pool.waitForDone(10000));
  EXPECT_TRUE(lowered);
  // The wait ended the task's thread, which posted the pool's release: delivered
  // here, the tests after this one in the process find the pool released.
  QCoreApplication::sendPostedEvents();
}

// Work that holds a lock the GUI thread takes runs at normal priority, and the caller waits for it.
TEST(BackgroundPriority, WorkAskedForAtNormalPriorityRunsThereAndIsDoneOnReturn) {
  const ThreadPriority caller = currentPriority();
  if (caller.niceness != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  // Qt's global pool is kept at normal priority by the first lowering below, as in the application.
  // Qt's painting waits for the global pool's threads: none is held by the work.
  int busyPoolThreads = -1;
  const auto observe = [&busyPoolThreads](ThreadPriority &seen, std::thread::id &where) {
    BackgroundPriority::runAtNormalPriority([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      seen = currentPriority();
      where = std::this_thread::get_id();
      busyPoolThreads = QThreadPool::globalInstance()->activeThreadCount();
    });
  };
  ThreadPriority seen;
  std::thread::id where;
  observe(seen, where);
  EXPECT_EQ(where, std::this_thread::get_id()) << "a thread at normal priority runs it itself";

  std::thread::id lowered;
  ThreadPriority loweredSeen;
  std::thread([&] {
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::unattended);
    lowered = std::this_thread::get_id();
    loweredSeen = currentPriority();
    observe(seen, where);
  }).join();
  ASSERT_EQ(loweredSeen.niceness, 19);
  EXPECT_NE(where, lowered);
  EXPECT_EQ(busyPoolThreads, 0);
  EXPECT_EQ(seen.niceness, 0);
  EXPECT_EQ(seen.policy, caller.policy);
}

}  // namespace
