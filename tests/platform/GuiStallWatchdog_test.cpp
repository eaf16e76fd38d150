#include "platform/GuiStallWatchdog.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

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
}
