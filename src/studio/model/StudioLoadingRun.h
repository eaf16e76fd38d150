#pragma once

#include "platform/BackgroundPriority.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <utility>

// Runs `work(arguments...)` on the Studio's loading pool, as QtConcurrent::run
// would. What the pool builds (timelines, openings, players, imports) is
// waited for, but the window's next paint comes first: the pool's threads, and
// the player threads they start, yield the processors to the interface's.
template <typename Function, typename... Arguments>
auto runLoading(QThreadPool &pool, Function work, Arguments... arguments) {
  return QtConcurrent::run(&pool, [work = std::move(work), ... arguments = std::move(arguments)]() mutable {
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::awaited);
    return std::invoke(work, std::move(arguments)...);
  });
}
