#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <utility>

// A future that already holds its value, for a service that answers at once.
template <typename T>
[[nodiscard]] QFuture<T> readyFuture(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

// Runs `handler` with the future's result on `context`'s thread once it is
// ready, unless `context` is gone by then. (Qt 6.4's QFuture::then with a
// context asserts when the context dies first.) Call on `context`'s thread.
template <typename T, typename Handler>
void whenReady(QFuture<T> future, QObject *context, Handler handler) {
  auto *watcher = new QFutureWatcher<T>(context);
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                   [watcher, handler = std::move(handler)]() mutable {
                     watcher->deleteLater();
                     handler(watcher->result());
                   });
  watcher->setFuture(std::move(future));
}
