#include "BackgroundPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kUnattendedNiceness = 19;
constexpr int kShownNiceness = 10;

}  // namespace

namespace BackgroundPriority {

void lowerCurrentThread(Work work) {
  static thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  const sched_param batch{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), work == Work::shown ? kShownNiceness : kUnattendedNiceness);
}

}  // namespace BackgroundPriority
