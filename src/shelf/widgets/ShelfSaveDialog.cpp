#include "ShelfSaveDialog.h"

#include "platform/AppWindowSharing.h"

#include <QDir>
#include <QFileDialog>

namespace ShelfSaveDialog {

void choose(const SavePanelRequest &request, std::function<void(std::optional<QUrl>)> done) {
  auto *dialog = new QFileDialog(nullptr, request.title);
  dialog->setObjectName(QStringLiteral("shelfSaveDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // The home folder, not whatever folder the application was started in.
  dialog->setDirectory(QDir::homePath());
  dialog->setNameFilters(request.nameFilters);
  dialog->selectFile(request.suggestedFileName);
  // The answer is the dialog's result: Qt 6.4's own dialog reports an
  // accepted file through fileSelected and finished, never through urlSelected.
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
    const QList<QUrl> chosen = dialog->selectedUrls();
    done(result == QDialog::Accepted && !chosen.isEmpty() ? std::optional(chosen.constFirst()) : std::nullopt);
  });
  AppWindowSharing::markOwnWindow(dialog);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace ShelfSaveDialog
