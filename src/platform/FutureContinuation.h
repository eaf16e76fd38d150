#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <cstring>
#include <source_location>
#include <type_traits>
#include <utility>

namespace FutureContinuation {

namespace detail {

// The watcher is named after the call that made it ("File.cpp:42"): a stall
// logged while its handler ran then says which handler it was.
inline void nameAfter(QObject &watcher, const std::source_location &where) {
  const char *file = where.file_name();
  if (const char *slash = std::strrchr(file, '/')) file = slash + 1;
  watcher.setObjectName(QLatin1StringView(file) + QLatin1Char(':') + QString::number(where.line()));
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
               const std::source_location &where = std::source_location::current()) {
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
                     const std::source_location &where = std::source_location::current()) {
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
