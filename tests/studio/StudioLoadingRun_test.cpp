#include "studio/model/StudioLoadingRun.h"

#include <QString>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int currentNiceness() { return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid))); }

struct Seen {
  QString text;
  int niceness = -1;
  int startedNiceness = -1;
  bool onTheCaller = true;
};

// What the Studio's loading pool builds yields to the window's thread, and so
// do the threads it starts (a player's picture and sound feeds).
TEST(StudioLoadingRun, WorkRunsOnThePoolWithItsArgumentsBelowTheCallerAndPassesThatOn) {
  if (currentNiceness() != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  QThreadPool pool;
  pool.setMaxThreadCount(1);
  const std::thread::id caller = std::this_thread::get_id();
  // Arguments that only move: each is handed over once.
  auto future = runLoading(
      pool,
      [caller](std::unique_ptr<QString> text, int times) {
        Seen seen;
        seen.text = text->repeated(times);
        seen.niceness = currentNiceness();
        seen.onTheCaller = std::this_thread::get_id() == caller;
        std::thread([&] { seen.startedNiceness = currentNiceness(); }).join();
        return seen;
      },
      std::make_unique<QString>(QStringLiteral("ab")), 3);
  const Seen seen = future.result();
  EXPECT_EQ(seen.text, QStringLiteral("ababab"));
  EXPECT_FALSE(seen.onTheCaller);
  EXPECT_EQ(seen.niceness, 10);
  EXPECT_EQ(seen.startedNiceness, 10);
  EXPECT_EQ(currentNiceness(), 0);

  // A job without a result, on the same (lowered) thread.
  bool ran = false;
  runLoading(pool, [&ran] { ran = currentNiceness() == 10; }).waitForFinished();
  EXPECT_TRUE(ran);
}

}  // namespace
