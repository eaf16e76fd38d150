#include "platform/FutureContinuation.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A value that says where its last owner let it go.
struct Tracked {
  Tracked(std::shared_ptr<std::optional<bool>> freedOnCaller, Qt::HANDLE caller)
      : freedOnCaller(std::move(freedOnCaller)), caller(caller) {}
  ~Tracked() { *freedOnCaller = QThread::currentThreadId() == caller; }
  std::shared_ptr<std::optional<bool>> freedOnCaller;
  Qt::HANDLE caller;
};

TEST(FutureContinuation, TakingHandsTheHandlerTheOnlyReferenceSoItCanFreeItElsewhere) {
  QObject context;
  QThreadPool pool;
  auto freedOnCaller = std::make_shared<std::optional<bool>>();
  const Qt::HANDLE caller = QThread::currentThreadId();
  long owners = 0;
  bool handled = false;
  FutureContinuation::whenReadyTaking(
      QtConcurrent::run(&pool, [freedOnCaller, caller] { return std::make_shared<Tracked>(freedOnCaller, caller); }),
      &context, [&](std::shared_ptr<Tracked> taken) {
        owners = taken.use_count();
        handled = true;
        (void)QtConcurrent::run(&pool, [last = std::move(taken)] {});
      });
  ASSERT_TRUE(testsupport::waitUntil([&] { return handled; }));
  EXPECT_EQ(owners, 1);
  pool.waitForDone();
  // The watcher is gone too by now, and held nothing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(freedOnCaller->has_value());
  EXPECT_FALSE(**freedOnCaller);
}

TEST(FutureContinuation, NeitherRunsOnceTheContextIsGone) {
  QThreadPool pool;
  bool handled = false;
  {
    QObject context;
    FutureContinuation::whenReadyTaking(QtConcurrent::run(&pool, [] {
                                          QThread::msleep(50);
                                          return 1;
                                        }),
                                        &context, [&](int) { handled = true; });
    FutureContinuation::whenReady(QtConcurrent::run(&pool, [] { return 2; }), &context, [&](int) { handled = true; });
  }
  pool.waitForDone();
  QCoreApplication::processEvents();
  EXPECT_FALSE(handled);
}

// A stall logged while a handler runs names the watcher: it names the call.
TEST(FutureContinuation, TheWatcherIsNamedAfterTheCallThatMadeIt) {
  QObject context;
  QThreadPool pool;
  QPromise<int> never;
  const int line = __LINE__ + 1;
  FutureContinuation::whenReady(never.future(), &context, [](int) {});
  FutureContinuation::whenReadyTaking(QtConcurrent::run(&pool, [] { return 1; }), &context, [](int) {});
  const int takingLine = line + 1;
  QSet<QString> names;
  for (const QObject *child : context.children()) names << child->objectName();
  EXPECT_EQ(names, (QSet<QString>{QStringLiteral("FutureContinuation_test.cpp:%1").arg(line),
                                QStringLiteral("FutureContinuation_test.cpp:%1").arg(takingLine)}));
  pool.waitForDone();
}

// Cancelled before it ran, the future holds no result: there is nothing to
// hand over (reading it would read past the end), but a void handler still runs.
TEST(FutureContinuation, AFutureCancelledWithoutAResultReachesOnlyAVoidHandler) {
  QObject context;
  bool valueHandled = false;
  bool takingHandled = false;
  bool voidHandled = false;
  QPromise<int> value;
  QPromise<int> taken;
  QPromise<void> nothing;
  FutureContinuation::whenReady(value.future(), &context, [&](int) { valueHandled = true; });
  FutureContinuation::whenReadyTaking(taken.future(), &context, [&](int) { takingHandled = true; });
  FutureContinuation::whenReady(nothing.future(), &context, [&] { voidHandled = true; });
  for (QPromise<int> *promise : {&value, &taken}) {
    promise->start();
    promise->future().cancel();
    promise->finish();
  }
  nothing.start();
  nothing.future().cancel();
  nothing.finish();
  ASSERT_TRUE(testsupport::waitUntil([&] { return voidHandled; }));
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(valueHandled);
  EXPECT_FALSE(takingHandled);
  EXPECT_TRUE(context.children().isEmpty()) << "every watcher is gone";
}

}  // namespace
