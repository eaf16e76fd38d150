#include "BackgroundPriority.h"

#include "platform/SchedulingAttributes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Where the kernel refuses the idle class, niceness alone lowers a thread,
// and work a window shows stays a little above the rest.
constexpr int kUnattendedNiceness = 19;
constexpr int kShownNiceness = 17;
// Weighs about a tenth of a thread at normal priority.
constexpr int kAwaitedNiceness = 10;
// How long keepThreadsAtNormalPriority waits for the pool's threads to be free again.
constexpr int kKeptThreadsIdleMs = 200;
// The interface thread's turn, a third of the kernel's usual one.
constexpr std::uint64_t kShortTurnNs = 1'000'000;

}  // namespace

namespace BackgroundPriority {

bool currentThreadIsLowered() {
  int policy = SCHED_OTHER;
  sched_param parameters{};
  if (pthread_getschedparam(pthread_self(), &policy, &parameters) == 0 && (policy == SCHED_BATCH || policy == SCHED_IDLE))
    return true;
  errno = 0;
  const int own = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
  const int process = getpriority(PRIO_PROCESS, id_t(getpid()));
  return errno == 0 && own > process;
}

namespace {

// Qt's painting hands parts of its work to the global pool and waits for them,
// the GUI thread's paints too. Until a thread lowers itself, every thread that
// pool starts runs at normal priority and may end when idle; the first one to
// lower itself, still at normal priority, has it start all its threads first
// and keep them while any lowered thread lives. One lowered already (started
// by a lowered thread) would start them lowered: it leaves that to the next.
// Once the last lowered thread has ended (a lowered pool's thread expires),
// the GUI thread gives the pool back its own expiry, so that its threads end
// when idle again and the next lowering keeps a new set.
struct KeptGlobalPool {
  std::mutex lock;
  int loweredThreads = 0;
  bool kept = false;
  int expiryTimeout = 0;
};

KeptGlobalPool &keptGlobalPool() {
  static KeptGlobalPool kept;
  return kept;
}

void keepGlobalPoolBeforeLowering() {
  KeptGlobalPool &state = keptGlobalPool();
  QThreadPool *pool = QThreadPool::globalInstance();
  const std::lock_guard guard(state.lock);
  ++state.loweredThreads;
  if (state.kept || !pool || currentThreadIsLowered()) return;
  state.expiryTimeout = pool->expiryTimeout();
  keepThreadsAtNormalPriority(*pool);
  state.kept = true;
}

// On the GUI thread, which is at normal priority: any thread the waking starts
// is too.
void releaseGlobalPoolIfUnused() {
  KeptGlobalPool &state = keptGlobalPool();
  QThreadPool *pool = QThreadPool::globalInstance();
  const std::lock_guard guard(state.lock);
  if (!state.kept || state.loweredThreads > 0 || !pool) return;
  state.kept = false;
  pool->setExpiryTimeout(state.expiryTimeout);
  // A thread that waits for work with no expiry waits for good: a task each
  // wakes the idle ones, which then wait with the expiry; busy ones take it
  // up when they next wait.
  const int idle = pool->maxThreadCount() - pool->activeThreadCount();
  for (int i = 0; i < idle; ++i) pool->start([] {});
}

void loweredThreadEnded() {
  KeptGlobalPool &state = keptGlobalPool();
  {
    const std::lock_guard guard(state.lock);
    if (--state.loweredThreads > 0 || !state.kept) return;
  }
  // Without an application (at its end) the pool stays kept, as it would for good.
  if (QCoreApplication *application = QCoreApplication::instance())
    QMetaObject::invokeMethod(application, &releaseGlobalPoolIfUnused, Qt::QueuedConnection);
}

// Counts the calling thread among the lowered ones from its first lowering to its end.
struct LoweredThread {
  bool lowered = false;
  ~LoweredThread() {
    if (lowered) loweredThreadEnded();
  }
};

}  // namespace

void lowerCurrentThread(Work work) {
  static thread_local LoweredThread thread;
  if (thread.lowered) return;
  thread.lowered = true;
  keepGlobalPoolBeforeLowering();
  // Through the C library, which keeps the class it set for
  // pthread_getschedparam and the threads started from here.
  if (work != Work::awaited) {
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
  }
  const int niceness = work == Work::awaited ? kAwaitedNiceness : work == Work::shown ? kShownNiceness : kUnattendedNiceness;
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), niceness);
}

void giveCurrentThreadShortTurns() {
  SchedulingAttributes attributes;
  errno = 0;
  const int niceness = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
  if (errno != 0 || currentThreadIsLowered()) return;
  attributes.nice = niceness;
  attributes.flags = kSchedulingResetOnFork;
  attributes.runtime = kShortTurnNs;
  (void)syscall(SYS_sched_setattr, 0, &attributes, 0);
}

void keepThreadsAtNormalPriority(QThreadPool &pool) {
  pool.setExpiryTimeout(-1);
  // Each job holds its thread until all are started, so that every start
  // makes a thread of its own rather than reusing one.
  auto started = std::make_shared<QSemaphore>();
  auto go = std::make_shared<QSemaphore>();
  const int count = pool.maxThreadCount();
  for (int i = 0; i < count; ++i)
    pool.start([started, go] {
      started->release();
      go->acquire();
      go->release();
    });
  go->release();
  started->acquire(count);
  // Back once their jobs have ended and the threads wait for work again: a
  // lowered thread that asks the pool for one at once (runAtNormalPriority)
  // then finds one free; with all still busy it would run its work itself,
  // lowered. Other work that takes them meanwhile is waited for a moment only.
  QDeadlineTimer idle(kKeptThreadsIdleMs);
  while (pool.activeThreadCount() > 0 && !idle.hasExpired()) QThread::usleep(200);
}

void runAtNormalPriority(const std::function<void()> &work) {
  if (!currentThreadIsLowered()) return work();
  auto done = std::make_shared<QSemaphore>();
  // Qt's painting hands its fills to that pool and waits for them: its thread
  // only starts one of its own for the work, which starts as it is, at
  // normal priority.
  const bool started = QThreadPool::globalInstance()->tryStart([&work, done] {
    const auto run = [&work, done] {
      work();
      done->release();
    };
    try {
      std::thread(run).detach();
    } catch (const std::system_error &) {
      run();
    }
  });
  if (!started) return work();
  done->acquire();
}

}  // namespace BackgroundPriority
