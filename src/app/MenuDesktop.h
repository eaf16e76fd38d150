#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The desktop services the tray menu uses: the clipboard, the file manager and
// its alert. GUI thread.
class MenuDesktop {
public:
  virtual ~MenuDesktop() = default;

  // Replaces the clipboard's content with the plain text.
  virtual void copyText(const QString &text) = 0;
  // Opens the folder in the file manager; false when none took it.
  virtual bool openFolder(const QUrl &folder) = 0;
  // Says, without waiting, that the export folder could not be opened: it could not be made
  // (`errorDescription`), or no file manager took it (none).
  virtual void showOpenScreenshotsFolderError(const QString &directory, const std::optional<QString> &errorDescription) = 0;
};
