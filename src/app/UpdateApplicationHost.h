#pragma once

#include "updates/UpdateApplication.h"

class AppStudioExport;
class GlimmoraApp;
class StudioProjectRegistry;

// The updates' view of the application: what holds a relaunch (the recorder,
// editors with unsaved changes, the video export), the quit sequence followed
// by a new start, and the browser.
class UpdateApplicationHost final : public UpdateApplication {
public:
  UpdateApplicationHost(GlimmoraApp &application, const AppStudioExport &exports, const StudioProjectRegistry &studioProjects)
      : m_application(application), m_exports(exports), m_studioProjects(studioProjects) {}

  [[nodiscard]] RelaunchHold relaunchHold() const override;
  void quitAndRelaunch(std::function<void(bool quitting)> answer) override;
  void openPage(const QUrl &url) override;

private:
  GlimmoraApp &m_application;
  const AppStudioExport &m_exports;
  const StudioProjectRegistry &m_studioProjects;
};
