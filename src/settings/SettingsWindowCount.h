#pragma once

// The shared count of the windows that give the application its task-bar
// presence, as the settings and welcome windows join and leave it. GUI thread.
class SettingsWindowCount {
public:
  virtual ~SettingsWindowCount() = default;

  // A window of the settings came on screen.
  virtual void enterRegularPolicy() = 0;
  // That window went away.
  virtual void leaveRegularPolicy() = 0;
};
