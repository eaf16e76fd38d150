#pragma once

#include "app/QuitAlerts.h"

// The quit confirmations as message boxes above every window, each without an event loop of its own.
class WidgetQuitAlerts final : public QuitAlerts {
public:
  void runAlert(const QuitAlert &alert, std::function<void(int button)> done) override;
};
