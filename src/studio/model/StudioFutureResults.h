#pragma once

#include "platform/Result.h"

#include <QFuture>

// The result of a finished future of the model's asynchronous work; a future
// that was cancelled (or abandoned) without one gives `cancellation`.
template <typename T>
[[nodiscard]] Result<T> finishedResult(const QFuture<Result<T>> &future, const Failure &cancellation) {
  if (future.resultCount() == 0) return cancellation;
  return future.result();
}
