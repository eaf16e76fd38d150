#pragma once

#include "platform/BackgroundPriority.h"

#include <QFuture>
#include <QPromise>
#include <QSemaphore>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// A lowered pool's thread holds locks the GUI thread takes too, and preempted
// while it holds one it keeps it for as long as other work keeps the
// processors (59 ms seen, on no processor):
// - its pool's lock, taken after every job to take the next one, which a GUI
//   thread starting the next job there waits for;
// - the future's lock, held while it reports the result and wakes the
//   future's watchers, which the GUI thread, woken at once, takes to read it
//   (35 ms seen).
// runHandedOver() runs `work` on `pool` as QtConcurrent::run would, but a
// thread of `handOver`, a pool at the caller's priority that does nothing
// else (a thread for each of `pool`'s), starts it there, waits for it and
// reports its result:
// the caller only shares locks with that thread, and the lowered thread's
// last act, waking it, takes no lock. The future is cancelled before the
// work starts if asked to.
template <typename Function>
QFuture<std::invoke_result_t<Function>> runHandedOver(QThreadPool &handOver, QThreadPool &pool, Function work) {
  using Result = std::invoke_result_t<Function>;
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  handOver.start([&pool, promise, work = std::move(work)]() mutable {
    // Lives until the work is done: the hand-over thread waits for it.
    QSemaphore done;
    [[maybe_unused]] std::conditional_t<std::is_void_v<Result>, std::monostate, std::optional<Result>> result;
    pool.start([&] {
      if (!promise->isCanceled()) {
        if constexpr (std::is_void_v<Result>) work();
        else result.emplace(work());
      }
      done.release();
    });
    done.acquire();
    if constexpr (!std::is_void_v<Result>) {
      if (result) promise->addResult(std::move(*result));
    }
    promise->finish();
  });
  return future;
}

// A pool of `threads` lowered workers (BackgroundPriority), each job started
// and reported as runHandedOver() does, by a hand-over pool of as many
// threads: the caller never takes a lock a lowered thread may hold.
class HandedOverPool {
public:
  HandedOverPool(int threads, BackgroundPriority::Work work) : m_work(work) {
    m_workers.setMaxThreadCount(threads);
    m_handOver.setMaxThreadCount(threads);
  }
  HandedOverPool(const HandedOverPool &) = delete;
  HandedOverPool &operator=(const HandedOverPool &) = delete;
  ~HandedOverPool() { waitForDone(); }

  template <typename Function>
  QFuture<std::invoke_result_t<Function>> run(Function work) {
    return runHandedOver(m_handOver, m_workers, [level = m_work, work = std::move(work)]() mutable {
      BackgroundPriority::lowerCurrentThread(level);
      return work();
    });
  }

  // How long an idle thread of either pool waits for a job before it ends.
  void setExpiryTimeout(int milliseconds) {
    m_workers.setExpiryTimeout(milliseconds);
    m_handOver.setExpiryTimeout(milliseconds);
  }

  // Whether every worker has a job, running or waiting to: a hand-over
  // thread is taken for as long as its job is.
  [[nodiscard]] bool isBusy() const { return m_handOver.activeThreadCount() >= m_handOver.maxThreadCount(); }

  // The hand-over threads first: each waits for its own job only.
  void waitForDone() {
    m_handOver.waitForDone();
    m_workers.waitForDone();
  }

private:
  BackgroundPriority::Work m_work;
  QThreadPool m_workers;
  QThreadPool m_handOver;
};
