#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <cstring>
#include <type_traits>
#include <utility>

namespace FutureContinuation {

namespace detail {

// Where a continuation was asked for, taken as the standard's source
// location is: clang 14 cannot make that one with GCC 12's library.
struct CallSite {
  const char *file;
  int line;
  static constexpr CallSite current(const char *file = __builtin_FILE(), int line = __builtin_LINE()) {
    return {file, line};
  }
};

// The watcher is named after the call that made it ("File.cpp:42"): a stall
// logged while its handler ran then says which handler it was.
inline void nameAfter(QObject &watcher, const CallSite &where) {
  const char *file = where.file;
  if (const char *slash = std::strrchr(file, '/')) file = slash + 1;
  watcher.setObjectName(QLatin1StringView(file) + QLatin1Char(':') + QString::number(where.line));
}

}  // namespace detail

// Runs `handler` on the context's thread once `future` is ready, with its
// result (nothing for a void future), and never once the context is gone:
// the watcher is the context's child and dies with it. Qt 6.4's
// QFuture::then(context, ...) asserts when the context dies first, which a
// window closed during a background render does. Call on the context's thread.
// A future that ended without a result (cancelled before it ran) has none to
// hand over: the handler of a non-void future then does not run.
template <typename T, typename Handler>
void whenReady(const QFuture<T> &future, QObject *context, Handler handler,
               const detail::CallSite &where = detail::CallSite::current()) {
  auto *watcher = new QFutureWatcher<T>(context);
  detail::nameAfter(*watcher, where);
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, handler = std::move(handler)]() mutable {
    watcher->deleteLater();
    if constexpr (std::is_void_v<T>)
      handler();
    else if (watcher->future().resultCount() > 0)
      handler(watcher->future().result());
  });
  watcher->setFuture(future);
}

// As whenReady, for a future nobody else reads: the handler gets the result
// itself, moved out of the future. Otherwise the watcher's copy would be the
// last one when the handler hands its own to a worker, and a large result
// would be freed on the context's thread when the watcher goes.
template <typename T, typename Handler>
void whenReadyTaking(const QFuture<T> &future, QObject *context, Handler handler,
                     const detail::CallSite &where = detail::CallSite::current()) {
  static_assert(!std::is_void_v<T>, "a void future has nothing to take");
  auto *watcher = new QFutureWatcher<T>(context);
  detail::nameAfter(*watcher, where);
  QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, handler = std::move(handler)]() mutable {
    watcher->deleteLater();
    QFuture<T> finished = watcher->future();
    if (finished.resultCount() > 0) handler(finished.takeResult());
  });
  watcher->setFuture(future);
}

}  // namespace FutureContinuation
