#include "SystemMenuDesktop.h"

#include "app/MenuBarView.h"
#include "ui/AlertSizing.h"
#include "ui/FailureAlert.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

void SystemMenuDesktop::copyText(const QString &text) {
  QClipboard *clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}

bool SystemMenuDesktop::openFolder(const QUrl &folder) { return QDesktopServices::openUrl(folder); }

void SystemMenuDesktop::showOpenScreenshotsFolderError(const QString &directory, const std::optional<QString> &errorDescription) {
  auto *box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Glimmora"),
                              QCoreApplication::translate("MenuBarView", "Could not open screenshots folder."));
  box->setAttribute(Qt::WA_DeleteOnClose);
  FailureAlert::useWarningSymbol(*box);
  box->setTextFormat(Qt::PlainText);
  box->setInformativeText(MenuBarView::openFolderErrorDetail(directory, errorDescription));
  if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
    informative->setTextFormat(Qt::PlainText);
    informative->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  QPushButton *copy =
      errorDescription ? nullptr : box->addButton(QCoreApplication::translate("MenuBarView", "Copy Path"), QMessageBox::ActionRole);
  box->setDefaultButton(box->addButton(QMessageBox::Ok));
  AlertSizing::fit(*box);
  if (copy)
    QObject::connect(box, &QMessageBox::buttonClicked, box, [copy, directory](QAbstractButton *clicked) {
      if (clicked == copy) QGuiApplication::clipboard()->setText(directory);
    });
  box->open();
}
