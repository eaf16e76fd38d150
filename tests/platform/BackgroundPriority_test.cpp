#include "platform/BackgroundPriority.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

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

TEST(BackgroundPriority, EachLevelMovesItsThreadToTheBatchClassOnceAndLeavesTheCallerAlone) {
  using Work = BackgroundPriority::Work;
  const ThreadPriority caller = currentPriority();
  if (caller.niceness != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  const auto unattended = lowered(Work::unattended, Work::shown);
  const auto shown = lowered(Work::shown, Work::unattended);

  EXPECT_EQ(unattended.first.policy, SCHED_BATCH);
  EXPECT_EQ(unattended.first.niceness, 19);
  EXPECT_EQ(shown.first.policy, SCHED_BATCH);
  EXPECT_EQ(shown.first.niceness, 10);
  // A thread is lowered once: a later call asks nothing of it.
  EXPECT_EQ(unattended.second.niceness, 19);
  EXPECT_EQ(shown.second.niceness, 10);

  const ThreadPriority after = currentPriority();
  EXPECT_EQ(after.policy, caller.policy);
  EXPECT_EQ(after.niceness, caller.niceness);
}

}  // namespace
