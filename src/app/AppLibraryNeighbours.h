#pragma once

#include "library/LibraryNeighbours.h"

class SettingsWindowController;

// The application's settings window, as the library window opens it.
class AppLibraryNeighbours final : public LibraryNeighbours {
public:
  explicit AppLibraryNeighbours(SettingsWindowController &settings) : m_settings(settings) {}

  void openSettings() override;

private:
  SettingsWindowController &m_settings;
};
