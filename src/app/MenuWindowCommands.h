#pragma once

#include "capture/ScreenshotHistoryItem.h"
#include "library/CaptureLibraryItem.h"

#include <QUrl>

#include <optional>

// The windows and panels the tray menu opens, and the updater it asks. GUI thread.
class MenuWindowCommands {
public:
  virtual ~MenuWindowCommands() = default;

  // Opens the library on `filter`; none leaves its scope alone.
  virtual void showLibrary(std::optional<CaptureLibraryFilter> filter) = 0;
  // Opens a recording project's folder in the Studio.
  virtual void openProject(const QUrl &folder) = 0;
  // Shows a history record's card on the shelf.
  virtual void showHistoryPreview(const ScreenshotHistoryItem &item) = 0;
  virtual void openSidePanel() = 0;
  virtual void showSettings() = 0;
  // Whether the updater can run a check the user asks for now.
  [[nodiscard]] virtual bool canCheckForUpdates() const = 0;
  virtual void checkForUpdates() = 0;
};
