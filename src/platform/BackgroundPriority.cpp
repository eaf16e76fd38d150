#include "BackgroundPriority.h"

#include <QSemaphore>
#include <QThreadPool>

#include <cerrno>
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
// and keep them. One lowered already (started by a lowered thread) would
// start them lowered: it leaves that to the next.
void keepGlobalPoolBeforeLowering() {
  static std::once_flag kept;
  QThreadPool *pool = QThreadPool::globalInstance();
  if (!pool || currentThreadIsLowered()) return;
  std::call_once(kept, [pool] { keepThreadsAtNormalPriority(*pool); });
}

}  // namespace

void lowerCurrentThread(Work work) {
  static thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  keepGlobalPoolBeforeLowering();
  // Through the C library, which keeps the class it set for
  // pthread_getschedparam and the threads started from here.
  const sched_param none{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), work == Work::shown ? kShownNiceness : kUnattendedNiceness);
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
  // Back once all are made; their jobs end at once.
  started->acquire(count);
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
