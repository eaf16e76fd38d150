#pragma once

#include <QFuture>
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
