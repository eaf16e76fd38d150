#include "WidgetShelfDialogs.h"

#include "platform/AppWindowSharing.h"
#include "shelf/widgets/ShelfSaveDialog.h"
#include "ui/FailureAlert.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

void WidgetShelfDialogs::presentSaveFailure(const Failure &error, std::function<void(SaveFailureChoice)> answer) {
  auto *alert = new QMessageBox(QMessageBox::Warning,
                                QCoreApplication::translate("CaptureShelf", "The screenshot could not be saved"), QString());
  alert->setObjectName(QStringLiteral("shelfSaveFailureAlert"));
  alert->setAttribute(Qt::WA_DeleteOnClose);
  alert->setTextFormat(Qt::PlainText);
  alert->setInformativeText(error.message);
  if (auto *informative = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
    informative->setTextFormat(Qt::PlainText);
  QPushButton *choose = alert->addButton(QCoreApplication::translate("CaptureShelf", "Choose Another Location\u2026"),
                                         QMessageBox::AcceptRole);
  QPushButton *retry = alert->addButton(QCoreApplication::translate("CaptureShelf", "Retry"), QMessageBox::ActionRole);
  QPushButton *cancel = alert->addButton(QCoreApplication::translate("CaptureShelf", "Cancel"), QMessageBox::RejectRole);
  alert->setDefaultButton(choose);
  alert->setEscapeButton(cancel);
  AppWindowSharing::markOwnWindow(alert);
  // Shown without a loop of its own: only the user's click answers it.
  QObject::connect(alert, &QMessageBox::finished, alert, [alert, choose, retry, answer = std::move(answer)] {
    const QAbstractButton *clicked = alert->clickedButton();
    answer(clicked == choose ? SaveFailureChoice::chooseAnotherLocation
           : clicked == retry ? SaveFailureChoice::retry
                              : SaveFailureChoice::cancel);
  });
  alert->open();
}

void WidgetShelfDialogs::chooseSaveLocation(const SavePanelRequest &request, std::function<void(std::optional<QUrl>)> done) {
  ShelfSaveDialog::choose(request, std::move(done));
}

void WidgetShelfDialogs::presentFailure(const QString &message, const Failure &error, const std::optional<QString> &detail) {
  FailureAlert::present(message, error, detail);
}
