#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The windows and panels beside the library that it and its window open:
// Quick Look, the editors, the file manager, the export folder's dialog and
// the settings. GUI thread.
class LibraryNeighbours {
public:
  virtual ~LibraryNeighbours() = default;

  // The file Quick Look shows while it is visible.
  [[nodiscard]] virtual std::optional<QUrl> quickLookURL() const = 0;
  // Previews `file` in Quick Look; its editor button opens `editorURL`.
  virtual void showQuickLook(const QUrl &file, const QUrl &editorURL) = 0;
  // Closes Quick Look; nothing when it shows nothing.
  virtual void dismissQuickLook() = 0;
  // Opens the annotation editor on an image file.
  virtual void openAnnotation(const QUrl &image) = 0;
  // Opens the Studio on a recording's movie or project folder.
  virtual void openVideoEditor(const QUrl &recording) = 0;
  // Shows the files selected in the file manager.
  virtual void reveal(const QList<QUrl> &files) = 0;
  // Asks for an export folder; calls back with it, or nothing when cancelled.
  virtual void chooseExportFolder(const QString &title, const QString &message,
                                  std::function<void(std::optional<QString>)> done) = 0;
  // Brings the application forward after the library's window was opened.
  virtual void activateApplication() = 0;
  // Shows the settings window on its general page, bringing it forward.
  virtual void openSettings() = 0;
};
