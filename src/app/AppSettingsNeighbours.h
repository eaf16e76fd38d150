#pragma once

#include "settings/SettingsNeighbours.h"
#include "settings/SettingsWindowCount.h"

class CaptureLibraryIndex;
class CaptureLibraryModel;
class GlimmoraApp;
class UserDefaults;

// The library, the welcome window, the library index, the mascot's settings
// and the window count, as the settings and welcome windows reach them.
class AppSettingsNeighbours final : public SettingsNeighbours, public SettingsWindowCount {
public:
  // The welcome window and the window count are made after the settings,
  // which they show: each call finds them through `app`.
  AppSettingsNeighbours(CaptureLibraryModel &library, CaptureLibraryIndex &index, UserDefaults &defaults, const GlimmoraApp &app)
      : m_library(library), m_index(index), m_defaults(defaults), m_app(app) {}

  void showLibrary(std::optional<CaptureLibraryFilter> filter) override;
  void showWelcomeAgain() override;
  void resyncLibraryIndex() override;
  [[nodiscard]] QWidget *makeMascotSection() override;
  void enterRegularPolicy() override;
  void leaveRegularPolicy() override;

private:
  CaptureLibraryModel &m_library;
  CaptureLibraryIndex &m_index;
  UserDefaults &m_defaults;
  const GlimmoraApp &m_app;
};
