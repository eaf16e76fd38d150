#include "BackgroundPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kBackgroundNiceness = 19;

}  // namespace

namespace BackgroundPriority {

void lowerCurrentThread() {
  static thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  const sched_param batch{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), kBackgroundNiceness);
}

}  // namespace BackgroundPriority
