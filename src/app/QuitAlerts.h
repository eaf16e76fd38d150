#pragma once

#include <functional>

struct QuitAlert;

// How the quit guard asks the user. GUI thread.
class QuitAlerts {
public:
  virtual ~QuitAlerts() = default;

  // Shows the alert without waiting; `done` later gets the index of the button chosen (-1: none).
  virtual void runAlert(const QuitAlert &alert, std::function<void(int button)> done) = 0;
};
