#include "platform/HandedOverRun.h"

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace {

// A one-thread pool whose thread waits in a job until let go.
struct HeldPool {
  QThreadPool pool;
  QSemaphore started;
  QSemaphore go;

  HeldPool() {
    pool.setMaxThreadCount(1);
    pool.start([this] {
      started.release();
      go.acquire();
    });
    started.acquire();
  }
  ~HeldPool() {
    go.release();
    pool.waitForDone();
  }
};

TEST(HandedOverRun, TheWorkRunsOnItsPoolAndItsStartAndReportAreLeftToTheHandOverThread) {
  QThreadPool target;
  target.setMaxThreadCount(1);
  HeldPool handOver;
  std::atomic<QThread *> ranOn{nullptr};
  QFuture<int> future = runHandedOver(handOver.pool, target, [&] {
    ranOn = QThread::currentThread();
    return 42;
  });
  // A continuation run where the future is finished: the thread that reported it.
  std::atomic<QThread *> reportedOn{nullptr};
  QFuture<void> reported = future.then(QtFuture::Launch::Sync, [&](int) { reportedOn = QThread::currentThread(); });
  // The caller came back without starting it: that waits for the hand-over thread.
  QThread::msleep(50);
  EXPECT_EQ(ranOn.load(), nullptr);
  EXPECT_EQ(target.activeThreadCount(), 0);
  EXPECT_FALSE(future.isFinished());

  handOver.go.release();
  future.waitForFinished();
  EXPECT_EQ(future.result(), 42);
  ASSERT_NE(ranOn.load(), nullptr);
  EXPECT_NE(ranOn.load(), QThread::currentThread());
  EXPECT_TRUE(target.contains(ranOn.load()));
  reported.waitForFinished();
  ASSERT_NE(reportedOn.load(), nullptr);
  EXPECT_TRUE(handOver.pool.contains(reportedOn.load()));
}

TEST(HandedOverRun, WorkCancelledBeforeItStartsNeverRuns) {
  QThreadPool target;
  bool ran = false;
  QFuture<void> future;
  {
    HeldPool handOver;
    future = runHandedOver(handOver.pool, target, [&] { ran = true; });
    future.cancel();
  }
  target.waitForDone();
  future.waitForFinished();
  EXPECT_TRUE(future.isCanceled());
  EXPECT_FALSE(ran);

  // Jobs keep the order they were asked for in.
  QThreadPool handOver;
  handOver.setMaxThreadCount(1);
  target.setMaxThreadCount(1);
  std::vector<int> order;
  QFuture<void> last;
  for (int i = 0; i < 20; ++i) last = runHandedOver(handOver, target, [&order, i] { order.push_back(i); });
  last.waitForFinished();
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[size_t(i)], i);
}

TEST(HandedOverPool, ItsJobsRunLoweredOnAsManyWorkersAsAskedAndItIsBusyWhileAllAreTaken) {
  HandedOverPool pool(2, BackgroundPriority::Work::shown);
  EXPECT_FALSE(pool.isBusy());
  QSemaphore started;
  QSemaphore go;
  std::atomic<int> lowered{0};
  std::atomic<int> running{0};
  std::atomic<int> mostAtOnce{0};
  const auto job = [&](int value) {
    return [&, value] {
      if (BackgroundPriority::currentThreadIsLowered()) ++lowered;
      const int now = ++running;
      for (int most = mostAtOnce.load(); now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
      }
      started.release();
      go.acquire();
      --running;
      return value;
    };
  };
  QFuture<int> first = pool.run(job(1));
  started.acquire();
  // One of two workers taken.
  EXPECT_FALSE(pool.isBusy());
  QFuture<int> second = pool.run(job(2));
  QFuture<int> third = pool.run(job(3));
  started.acquire();
  EXPECT_TRUE(pool.isBusy());
  EXPECT_EQ(running.load(), 2);

  go.release(3);
  EXPECT_EQ(first.result() + second.result() + third.result(), 6);
  pool.waitForDone();
  EXPECT_EQ(lowered.load(), 3);
  EXPECT_EQ(mostAtOnce.load(), 2);
  EXPECT_FALSE(pool.isBusy());
  // The caller is left as it was.
  EXPECT_FALSE(BackgroundPriority::currentThreadIsLowered());
}

}  // namespace
