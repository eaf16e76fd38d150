#include "app/QuietMemoryRelease.h"

#include "support/FakeFreedMemory.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Long beside the moments' spacing, so that a test process held off the
// processor for a while under load still sees a steady stream of moments.
constexpr int kQuietTestMs = 400;

// Runs the event loop for `ms` milliseconds.
void quietReleaseTestSpin(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

// Moments that come during the quiet period push it on: the memory goes back
// once, a full period after the last of them, and nothing follows while
// nothing more happens.
TEST(QuietMemoryRelease, GivesBackOnceAFullQuietPeriodAfterTheLastMoment) {
  testsupport::FakeFreedMemory memory;
  QuietMemoryRelease release(memory, kQuietTestMs);
  EXPECT_FALSE(release.isPending());
  QElapsedTimer sinceLast;
  for (int moment = 0; moment < 4; ++moment) {
    release.releaseWhenQuiet("a test's moment");
    sinceLast.start();
    quietReleaseTestSpin(kQuietTestMs / 3);
  }
  EXPECT_TRUE(release.isPending());
  ASSERT_TRUE(testsupport::waitUntil([&] { return memory.given > 0; }));
  // A coarse timer may fire up to 5 % early.
  EXPECT_GE(sinceLast.elapsed(), kQuietTestMs * 95 / 100);
  EXPECT_EQ(memory.given, 1);
  EXPECT_FALSE(release.isPending());
  quietReleaseTestSpin(kQuietTestMs * 3);
  EXPECT_EQ(memory.given, 1);

  // A later burst gives back again.
  release.releaseWhenQuiet("a test's moment");
  ASSERT_TRUE(testsupport::waitUntil([&] { return memory.given == 2; }));
}

// Moments that keep coming, each before the period ends, hold the memory back
// four periods at most from the first of them.
TEST(QuietMemoryRelease, ASteadyTrickleOfMomentsHoldsItBackFourPeriodsAtMost) {
  testsupport::FakeFreedMemory memory;
  QuietMemoryRelease release(memory, kQuietTestMs);
  QElapsedTimer sinceFirst;
  sinceFirst.start();
  qint64 givenAt = -1;
  while (sinceFirst.elapsed() < 8 * kQuietTestMs) {
    release.releaseWhenQuiet("a test's moment");
    quietReleaseTestSpin(kQuietTestMs / 8);
    if (givenAt < 0 && memory.given > 0) givenAt = sinceFirst.elapsed();
  }
  ASSERT_GE(givenAt, 0) << "never given back";
  EXPECT_GE(givenAt, 4 * kQuietTestMs * 95 / 100 - kQuietTestMs / 8);
  // The trickle goes on: the next round counts from its own first moment.
  EXPECT_LE(memory.given, 2);
}

// What ends at a known time later starts the quiet period then; a later call
// moves it rather than adding another.
TEST(QuietMemoryRelease, AMomentKnownToComeLaterStartsTheQuietPeriodThen) {
  testsupport::FakeFreedMemory memory;
  QuietMemoryRelease release(memory, kQuietTestMs);
  QElapsedTimer clock;
  clock.start();
  release.releaseWhenQuietAfter(2 * kQuietTestMs, "a test's later moment");
  quietReleaseTestSpin(kQuietTestMs);
  release.releaseWhenQuietAfter(2 * kQuietTestMs, "a test's later moment");
  EXPECT_FALSE(release.isPending());
  ASSERT_TRUE(testsupport::waitUntil([&] { return memory.given > 0; }));
  // A period's wait, the moved delay and the quiet period after it.
  EXPECT_GE(clock.elapsed(), 4 * kQuietTestMs * 95 / 100);
  quietReleaseTestSpin(kQuietTestMs * 4);
  EXPECT_EQ(memory.given, 1);
}

// Moments of their own keep their own times: the one to come later does not
// move the sooner one, and each starts a quiet period of its own.
TEST(QuietMemoryRelease, LaterMomentsOfTheirOwnEachStartAQuietPeriod) {
  testsupport::FakeFreedMemory memory;
  QuietMemoryRelease release(memory, kQuietTestMs);
  QElapsedTimer clock;
  clock.start();
  release.releaseWhenQuietAfter(kQuietTestMs, "a test's sooner moment");
  release.releaseWhenQuietAfter(4 * kQuietTestMs, "a test's later moment");
  ASSERT_TRUE(testsupport::waitUntil([&] { return memory.given > 0; }));
  EXPECT_EQ(memory.given, 1);
  EXPECT_GE(clock.elapsed(), 2 * kQuietTestMs * 95 / 100);
  ASSERT_TRUE(testsupport::waitUntil([&] { return memory.given == 2; })) << "the later moment was lost";
  EXPECT_GE(clock.elapsed(), 5 * kQuietTestMs * 95 / 100);
  quietReleaseTestSpin(kQuietTestMs * 3);
  EXPECT_EQ(memory.given, 2);
}

// A window that hides starts the quiet period; its showing, a widget inside
// it hiding, or any hide before the windows are watched, do not.
TEST(QuietMemoryRelease, AWindowThatHidesStartsTheQuietPeriodOnceWatched) {
  testsupport::FakeFreedMemory memory;
  QuietMemoryRelease release(memory, kQuietTestMs);
  QWidget window;
  auto *inside = new QWidget(&window);
  window.show();
  window.hide();
  quietReleaseTestSpin(kQuietTestMs * 2);
  EXPECT_EQ(memory.given, 0) << "not watched yet";

  release.watchWindows();
  release.watchWindows();  // twice is once
  window.show();
  quietReleaseTestSpin(kQuietTestMs * 2);
  EXPECT_FALSE(release.isPending());
  inside->hide();
  EXPECT_FALSE(release.isPending()) << "a widget inside a window is no window";
  quietReleaseTestSpin(kQuietTestMs * 2);
  EXPECT_EQ(memory.given, 0);

  window.hide();
  EXPECT_TRUE(release.isPending());
  ASSERT_TRUE(testsupport::waitUntil([&] { return memory.given == 1; }));
  quietReleaseTestSpin(kQuietTestMs * 2);
  EXPECT_EQ(memory.given, 1);

  // A window that closes for good hides on its way.
  auto *dialog = new QWidget(nullptr, Qt::Dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  dialog->close();
  ASSERT_TRUE(testsupport::waitUntil([&] { return memory.given == 2; }));
}
