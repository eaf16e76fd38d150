#include "ShelfSaveDialog.h"

#include "capture/PreviewWindowCaptureExclusion.h"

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
  auto answered = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::urlSelected, dialog, [done, answered](const QUrl &url) {
    *answered = true;
    done(url);
  });
  QObject::connect(dialog, &QFileDialog::finished, dialog, [done, answered](int) {
    if (!*answered) done(std::nullopt);
  });
  PreviewWindowCaptureExclusion::shared().registerWindow(dialog);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace ShelfSaveDialog
