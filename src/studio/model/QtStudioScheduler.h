#pragma once

#include "studio/model/StudioScheduler.h"

// Delays on Qt's precise timers (a monotonic clock).
class QtStudioScheduler final : public StudioScheduler {
public:
  void schedule(double seconds, QObject *context, const StudioTask &task, std::function<void()> action) override;
};
