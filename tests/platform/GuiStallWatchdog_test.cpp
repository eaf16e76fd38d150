#include "platform/GuiStallWatchdog.h"

#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {
// The tick's own interval, which the gap leaves out and the CPU time keeps.
constexpr qint64 kTickSlackMs = 20;
}  // namespace

// A handler that holds the GUI thread is reported with how long and by whom,
// and only once; the longest stall is kept.
TEST(GuiStallWatchdog, ReportsAHeldThreadWithTheEventThatHeldIt) {
  GuiStallWatchdog watchdog;
  QSignalSpy stalls(&watchdog, &GuiStallWatchdog::stalled);
  QObject blocker;
  blocker.setObjectName(QStringLiteral("blocker"));
  QMetaObject::invokeMethod(&blocker, [] { QThread::msleep(200); }, Qt::QueuedConnection);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !stalls.isEmpty(); }));
  // The whole hold is one stall, whatever else was late on a busy machine.
  const auto held = std::find_if(stalls.cbegin(), stalls.cend(), [](const QList<QVariant> &stall) {
    return stall.at(1).toString().contains(QStringLiteral("\"blocker\""));
  });
  ASSERT_NE(held, stalls.cend());
  EXPECT_GE(held->at(0).toLongLong(), 150);
  EXPECT_TRUE(held->at(1).toString().contains(QStringLiteral("MetaCall"))) << held->at(1).toString().toStdString();
  EXPECT_GE(watchdog.longestStallMs(), held->at(0).toLongLong());
  // A sleep holds the thread off every CPU, and it is not waiting for one either.
  EXPECT_LT(held->at(2).toLongLong(), 100);
  EXPECT_LT(held->at(3).toLongLong(), 100);
}

// A handler that computes is counted as time on a CPU, told apart from one
// that waits.
TEST(GuiStallWatchdog, CountsTheTimeTheThreadSpentOnACpu) {
  GuiStallWatchdog watchdog;
  QSignalSpy stalls(&watchdog, &GuiStallWatchdog::stalled);
  QObject spinner;
  spinner.setObjectName(QStringLiteral("spinner"));
  QMetaObject::invokeMethod(
      &spinner,
      [] {
        timespec start{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        for (timespec now = start; (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 < 200;)
          clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
      },
      Qt::QueuedConnection);
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return std::any_of(stalls.cbegin(), stalls.cend(), [](const QList<QVariant> &stall) {
      return stall.at(1).toString().contains(QStringLiteral("\"spinner\""));
    });
  }));
  const auto held = std::find_if(stalls.cbegin(), stalls.cend(), [](const QList<QVariant> &stall) {
    return stall.at(1).toString().contains(QStringLiteral("\"spinner\""));
  });
  EXPECT_GE(held->at(2).toLongLong(), 190);
  EXPECT_GE(held->at(0).toLongLong(), held->at(2).toLongLong() - kTickSlackMs);
}

// A bare timer has no name of its own: the class of what owns it tells whose it is.
TEST(GuiStallWatchdog, NamesAnUnnamedReceiverByItsParentsClass) {
  GuiStallWatchdog watchdog;
  QSignalSpy stalls(&watchdog, &GuiStallWatchdog::stalled);
  QBuffer owner;
  auto *timer = new QTimer(&owner);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, [] { QThread::msleep(200); });
  timer->start(0);
  const auto byTheTimer = [](const QList<QVariant> &stall) {
    return stall.at(1).toString().contains(QStringLiteral("QTimer of QBuffer Timer"));
  };
  EXPECT_TRUE(testsupport::waitUntil([&] { return std::any_of(stalls.cbegin(), stalls.cend(), byTheTimer); }));
}
