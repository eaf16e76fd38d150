#pragma once

#include "studio/model/StudioTask.h"

#include <QObject>

#include <functional>

// The delays of the Studio model (debounced saves, coalesced edits, short
// refreshes): an action on the GUI thread after a time, unless its task was
// cancelled or its context has gone meanwhile.
class StudioScheduler {
public:
  virtual ~StudioScheduler() = default;
  // Runs `action` `seconds` from now on the GUI thread, once, unless `task` is
  // cancelled or `context` destroyed first.
  virtual void schedule(double seconds, QObject *context, const StudioTask &task, std::function<void()> action) = 0;
};
