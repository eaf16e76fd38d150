#pragma once

#include "platform/Result.h"

#include <QFuture>

// The future of the model's asynchronous work with a result even when the
// work ended without one (cancelled, or its promise dropped): `cancellation`.
// FutureContinuation's handlers only run for a future with a result, and a
// run's handler must still end its launcher task and its state.
template <typename T>
[[nodiscard]] QFuture<Result<T>> orCancellation(QFuture<Result<T>> future, const Failure &cancellation) {
  return future.onCanceled([cancellation] { return Result<T>(cancellation); });
}
