#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

// A lowered pool's thread takes its pool's lock after every job, to take the
// next one. Preempted while it holds it, it keeps it for as long as other work
// keeps the processors, and a GUI thread starting the next job there waits
// all that time (59 ms seen, on no processor). runHandedOver() runs `work` on
// `pool` as QtConcurrent::run would, but the start there is made by a thread
// of `handOver`, a pool of one thread at the caller's priority that does
// nothing else: the caller only takes the lock that thread shares with it.
// The future is cancelled before the work starts if asked to.
template <typename Function>
QFuture<std::invoke_result_t<Function>> runHandedOver(QThreadPool &handOver, QThreadPool &pool, Function work) {
  using Result = std::invoke_result_t<Function>;
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  handOver.start([&pool, promise, work = std::move(work)]() mutable {
    pool.start([promise, work = std::move(work)]() mutable {
      if (!promise->isCanceled()) {
        if constexpr (std::is_void_v<Result>) {
          work();
        } else {
          promise->addResult(work());
        }
      }
      promise->finish();
    });
  });
  return future;
}
