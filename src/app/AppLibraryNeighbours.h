#pragma once

#include "library/LibraryNeighbours.h"

class GlimmoraApp;

// Quick Look, the editors, the file manager, the export folder's dialog and
// the settings window of the application, as the library opens them.
class AppLibraryNeighbours final : public LibraryNeighbours {
public:
  // The panels and windows are made after the library: each call finds them through `app`.
  explicit AppLibraryNeighbours(GlimmoraApp &app) : m_app(app) {}

  [[nodiscard]] std::optional<QUrl> quickLookURL() const override;
  void showQuickLook(const QUrl &file, const QUrl &editorURL) override;
  void dismissQuickLook() override;
  void openAnnotation(const QUrl &image) override;
  void openVideoEditor(const QUrl &recording) override;
  void reveal(const QList<QUrl> &files) override;
  void chooseExportFolder(const QString &title, const QString &message,
                          std::function<void(std::optional<QString>)> done) override;
  void activateApplication() override;
  void openSettings() override;

private:
  GlimmoraApp &m_app;
};
