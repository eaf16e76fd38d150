#pragma once

#include "updates/UpdateApplication.h"

class GlimmoraApp;

// The updates' view of the application: what holds a relaunch (the recorder,
// editors with unsaved changes, the video export), the quit sequence followed
// by a new start, and the browser.
class UpdateApplicationHost final : public UpdateApplication {
public:
  explicit UpdateApplicationHost(GlimmoraApp &application) : m_application(application) {}

  [[nodiscard]] RelaunchHold relaunchHold() const override;
  void quitAndRelaunch(std::function<void(bool quitting)> answer) override;
  void openPage(const QUrl &url) override;

private:
  GlimmoraApp &m_application;
};
