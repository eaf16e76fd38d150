#include "mascot/PoboObservation.h"
#include "mascot/PoboTimer.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

TEST(PoboTimer, OneShotIsIdleBeforeItsActionAndMayRestart) {
  int fires = 0;
  bool runningDuringAction = true;
  PoboTimer *self = nullptr;
  PoboTimer timer(0.01, false, [&] {
    runningDuringAction = self->isRunning();
    if (++fires < 3) self->start();
  });
  self = &timer;
  timer.start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return fires == 3; }, 2000));
  EXPECT_FALSE(runningDuringAction);
  EXPECT_FALSE(timer.isRunning());
}

TEST(PoboTimer, StartRestartsTheCountAndIntervalAppliesNextStart) {
  int fires = 0;
  PoboTimer timer(0.2, true, [&] { ++fires; });
  timer.start();
  QElapsedTimer clock;
  clock.start();
  // Restarting every 50 ms keeps a 200 ms timer from firing.
  while (clock.elapsed() < 400) {
    timer.start();
    testsupport::waitUntil([] { return false; }, 50);
  }
  EXPECT_EQ(fires, 0);
  timer.setInterval(0.01);
  EXPECT_TRUE(testsupport::waitUntil([&] { return fires > 0; }, 1000)) << "the old interval still runs";
  timer.stop();
  const int stoppedAt = fires;
  testsupport::waitUntil([] { return false; }, 250);
  EXPECT_EQ(fires, stoppedAt);
}

class ObservedValue : public QObject {
  Q_OBJECT
public:
  void set(int value) {
    m_value = value;
    Q_EMIT changed();
  }
  int value() const { return m_value; }
Q_SIGNALS:
  void changed();

private:
  int m_value = 0;
};

TEST(PoboObservation, OneCallPerBurstWithTheNewValueAndStopEndsIt) {
  ObservedValue observed;
  QList<int> seen;
  PoboObservation *watcher = nullptr;
  PoboObservation observation([&] {
    seen << observed.value();
    if (observed.value() == 3) watcher->stop();
  });
  watcher = &observation;
  observation.watch(&observed, &ObservedValue::changed);
  observed.set(1);
  observed.set(2);
  QCoreApplication::processEvents();
  observed.set(3);
  QCoreApplication::processEvents();
  observed.set(4);
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, (QList<int>{2, 3}));
}

TEST(PoboObservation, StoppingBetweenChangeAndRunPreventsTheCall) {
  ObservedValue observed;
  int calls = 0;
  PoboObservation observation([&] { ++calls; });
  observation.watch(&observed, &ObservedValue::changed);
  observed.set(1);
  observation.stop();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
}

}  // namespace

#include "PoboTimer_test.moc"
