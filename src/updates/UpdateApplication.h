#pragma once

#include "updates/RelaunchHold.h"

#include <QUrl>

#include <functional>

// What the updates reach of the rest of the application. GUI thread.
class UpdateApplication {
public:
  virtual ~UpdateApplication() = default;

  // What keeps the application from quitting into a new version right now;
  // a recording in any state but idle comes first.
  [[nodiscard]] virtual RelaunchHold relaunchHold() const = 0;
  // Runs the application's own quit sequence (which may still ask the user)
  // and, when it quits, starts the application again once it has ended.
  // `answer` is told whether the application quits.
  virtual void quitAndRelaunch(std::function<void(bool quitting)> answer) = 0;
  // Opens a web page in the default browser.
  virtual void openPage(const QUrl &url) = 0;
};
