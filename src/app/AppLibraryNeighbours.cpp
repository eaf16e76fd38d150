#include "AppLibraryNeighbours.h"

#include "app/GlimmoraApp.h"
#include "app/WindowOpener.h"
#include "platform/AppWindowSharing.h"
#include "platform/FileManager.h"
#include "settings/SettingsWindowController.h"
#include "shelf/widgets/QuickLookPreviewPresenter.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

std::optional<QUrl> AppLibraryNeighbours::quickLookURL() const { return m_app.quickLook().previewURL(); }

void AppLibraryNeighbours::showQuickLook(const QUrl &file, const QUrl &editorURL) { m_app.quickLook().show(file, editorURL); }

void AppLibraryNeighbours::dismissQuickLook() { m_app.quickLook().dismiss(); }

void AppLibraryNeighbours::openAnnotation(const QUrl &image) { m_app.windows().openInTurns(GlimmoraApp::kAnnotationScene, image); }

void AppLibraryNeighbours::openVideoEditor(const QUrl &recording) { m_app.openInStudio(recording); }

void AppLibraryNeighbours::reveal(const QList<QUrl> &files) {
  QStringList paths;
  for (const QUrl &url : files) paths << url.toLocalFile();
  FileManager::reveal(paths);
}

void AppLibraryNeighbours::chooseExportFolder(const QString &title, const QString &message,
                                              std::function<void(std::optional<QString>)> done) {
  auto *dialog = new QFileDialog(QApplication::activeWindow(), title);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setLabelText(QFileDialog::Accept, QApplication::translate("CaptureLibraryModel", "Export"));
  dialog->setToolTip(message);
  AppWindowSharing::markOwnWindow(dialog);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
    const QStringList chosen = dialog->selectedFiles();
    done(result == QDialog::Accepted && !chosen.isEmpty() ? std::optional(chosen.first()) : std::nullopt);
  });
  dialog->open();
}

void AppLibraryNeighbours::activateApplication() {
  if (QWidget *window = QApplication::activeWindow()) {
    window->raise();
    window->activateWindow();
  }
}

void AppLibraryNeighbours::openSettings() { m_app.settingsWindow().show(SettingsTab::general); }
