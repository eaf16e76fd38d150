#include "BackgroundPriority.h"

#include "platform/SchedulingAttributes.h"

#include <QSemaphore>
#include <QThreadPool>

#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kUnattendedNiceness = 19;
// Not much above the unattended work: a kernel that keeps a thread's debt
// across sleeps (EEVDF) lets each batch thread at a niceness of 10 hold a CPU
// for a whole tick while an interface thread that has just done a burst of
// work waits, many times over in one paint.
constexpr int kShownNiceness = 17;

// The share of the processors goes by niceness; the slice decides how long a
// thread keeps a processor against one that wakes. With the default slice
// (0.7 ms, scaled up with the processor count: 2.8 ms on 15) a lowered thread
// runs on that long each time the interface thread, the X server or Qt's fill
// threads wake, and a paint that waits for a dozen such wake-ups stalls. The
// shortest slice the kernel takes; kernels before 6.12 ignore it.
constexpr quint64 kLoweredSliceNs = 100'000;

bool setBatchWithShortSlice(int niceness) {
#ifdef SYS_sched_setattr
  SchedulingAttributes attributes{};
  attributes.size = sizeof attributes;
  attributes.policy = SCHED_BATCH;
  attributes.nice = niceness;
  attributes.runtime = kLoweredSliceNs;
  return syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
#else
  (void)niceness;
  return false;
#endif
}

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

void lowerCurrentThread(Work work) {
  static thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  const int niceness = work == Work::shown ? kShownNiceness : kUnattendedNiceness;
  // Through the C library first, which keeps the class it set for
  // pthread_getschedparam (and threads started from here); the slice after,
  // as a change of class resets it.
  const sched_param batch{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
  if (setBatchWithShortSlice(niceness)) return;
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), niceness);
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
