#include "app/LaunchTurns.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

// The launch runs a step per turn: what is posted while a step runs (a call
// on the bus is posted so) is handled before the next step.
TEST(LaunchTurns, WhatArrivesDuringAStepGoesBeforeTheNextStep) {
  LaunchTurns turns;
  QObject receiver;
  std::vector<QString> order;
  const auto arrives = [&](const QString &name) {
    QMetaObject::invokeMethod(&receiver, [&order, name] { order.push_back(name); }, Qt::QueuedConnection);
  };
  turns.then([&] {
    order.push_back(QStringLiteral("first"));
    arrives(QStringLiteral("call during first"));
  });
  turns.then([&] { order.push_back(QStringLiteral("second")); });
  turns.then([&] { order.push_back(QStringLiteral("third")); });
  // Nothing runs before the event loop turns.
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(turns.pending(), 3);
  // A call that came in before the loop first turned runs after the first step only.
  arrives(QStringLiteral("call before the loop"));
  QSignalSpy finished(&turns, &LaunchTurns::finished);
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }));
  const std::vector<QString> expected{QStringLiteral("first"), QStringLiteral("call before the loop"),
                                      QStringLiteral("call during first"), QStringLiteral("second"),
                                      QStringLiteral("third")};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(turns.pending(), 0);
}

TEST(LaunchTurns, OneStepPerTurn) {
  LaunchTurns turns;
  int ran = 0;
  for (int k = 0; k < 3; ++k) turns.then([&] { ++ran; });
  // Each pass over the posted events runs one step: the next is posted behind them.
  QCoreApplication::sendPostedEvents(&turns, QEvent::MetaCall);
  EXPECT_EQ(ran, 1);
  QCoreApplication::sendPostedEvents(&turns, QEvent::MetaCall);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(turns.pending(), 1);
}

TEST(LaunchTurns, AStepAddedWhileTheyRunGoesLastAndFinishesTheLaunchAgain) {
  LaunchTurns turns;
  std::vector<int> order;
  QSignalSpy finished(&turns, &LaunchTurns::finished);
  turns.then([&] {
    order.push_back(1);
    turns.then([&] { order.push_back(3); });
  });
  turns.then([&] { order.push_back(2); });
  ASSERT_TRUE(testsupport::waitUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(finished.count(), 1);
  // A step added after the last one ran runs too, and finishes once more.
  turns.then([&] { order.push_back(4); });
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 2; }));
  EXPECT_EQ(order.back(), 4);
}

TEST(LaunchTurns, StepsLeftWhenTheOwnerGoesNeverRun) {
  bool ran = false;
  std::shared_ptr<void> capture;
  {
    LaunchTurns turns;
    turns.then([&] { ran = true; });
    capture = turns.hold();
  }
  // The hold may outlive the turns (a capture still under way at quit).
  capture.reset();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(ran);
}

TEST(LaunchTurns, AHoldKeepsTheStepsBackUntilItsLastTokenGoes) {
  LaunchTurns turns;
  QObject receiver;
  std::vector<int> ran;
  std::shared_ptr<void> capture;
  std::shared_ptr<void> another;
  turns.then([&] {
    ran.push_back(1);
    // Two calls that arrive during the first step take holds, after the second step was posted.
    QMetaObject::invokeMethod(&receiver, [&] { capture = turns.hold(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&receiver, [&] { another = turns.hold(); }, Qt::QueuedConnection);
  });
  turns.then([&] { ran.push_back(2); });
  // The tokens hold no pointer: their owners are what counts.
  ASSERT_TRUE(testsupport::waitUntil([&] { return another.use_count() > 0; }));
  EXPECT_GT(capture.use_count(), 0);
  EXPECT_TRUE(turns.isHeld());
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_EQ(ran, std::vector<int>{1});
  capture.reset();
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_EQ(ran, std::vector<int>{1});
  // Steps added while held wait as well.
  turns.then([&] { ran.push_back(3); });
  another.reset();
  EXPECT_FALSE(turns.isHeld());
  ASSERT_TRUE(testsupport::waitUntil([&] { return ran.size() == 3; }));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}
