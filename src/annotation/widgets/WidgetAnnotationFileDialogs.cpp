#include "WidgetAnnotationFileDialogs.h"

#include "annotation/widgets/AnnotationEditorWindow.h"
#include "desktop/GlimmoraPreferences.h"
#include "platform/AppWindowSharing.h"

#include <QFileDialog>

void WidgetAnnotationFileDialogs::chooseCopyDestination(QWidget *parent, const QString &proposedName,
                                                        ScreenshotExportFormat format, FileChoice done) {
  auto *dialog = new QFileDialog(parent, AnnotationEditorWindow::tr("Save Annotated Screenshot"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setMimeTypeFilters({mimeType(format)});
  dialog->setDefaultSuffix(fileExtension(format));
  dialog->selectFile(proposedName);
  AppWindowSharing::markOwnWindow(dialog);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
    const QList<QUrl> urls = dialog->selectedUrls();
    done(result == QDialog::Accepted && !urls.isEmpty() ? std::optional(urls.first()) : std::nullopt);
  });
  dialog->open();
}

void WidgetAnnotationFileDialogs::chooseWallpaper(QWidget *parent, FileChoice done) {
  auto *dialog = new QFileDialog(parent, AnnotationEditorWindow::tr("Choose Background Wallpaper"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setMimeTypeFilters({QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/heic"),
                              QStringLiteral("image/webp"), QStringLiteral("image/tiff")});
  AppWindowSharing::markOwnWindow(dialog);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
    const QList<QUrl> urls = dialog->selectedUrls();
    done(result == QDialog::Accepted && !urls.isEmpty() ? std::optional(urls.first()) : std::nullopt);
  });
  dialog->open();
}
