#pragma once

#include "app/MenuCaptureCommands.h"
#include "app/MenuWindowCommands.h"

class GlimmoraApp;
class PoboHost;

// The tray menu's captures, recordings, windows and updates, as the
// application runs them.
class AppMenuCommands final : public MenuCaptureCommands, public MenuWindowCommands {
public:
  // The windows and the updater are made after the menu, which opens them:
  // each call finds them through `app`.
  AppMenuCommands(GlimmoraApp &app, PoboHost &pobo) : m_app(app), m_pobo(pobo) {}

  void captureFullscreen() override;
  void captureWindow() override;
  void captureArea() override;
  void captureText() override;
  void recordScreen() override;
  void stopRecording() override;

  void showLibrary(std::optional<CaptureLibraryFilter> filter) override;
  void openProject(const QUrl &folder) override;
  void showHistoryPreview(const ScreenshotHistoryItem &item) override;
  void openSidePanel() override;
  void showSettings() override;
  [[nodiscard]] bool canCheckForUpdates() const override;
  void checkForUpdates() override;

private:
  GlimmoraApp &m_app;
  PoboHost &m_pobo;
};
