#pragma once

#include "updates/UpdateClock.h"

// The real clock: the system's date and QTimer on the GUI thread's event loop.
class SystemUpdateClock final : public UpdateClock {
public:
  [[nodiscard]] double now() const override;
  [[nodiscard]] std::unique_ptr<Timer> start(double seconds, bool repeats, std::function<void()> action) override;
};
