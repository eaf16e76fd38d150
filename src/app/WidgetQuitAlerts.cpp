#include "WidgetQuitAlerts.h"

#include "app/AppDelegate.h"
#include "ui/FailureAlert.h"

#include <QMessageBox>
#include <QPushButton>

void WidgetQuitAlerts::runAlert(const QuitAlert &alert, std::function<void(int)> done) {
  auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), alert.message);
  box->setAttribute(Qt::WA_DeleteOnClose);
  FailureAlert::useWarningSymbol(*box);
  box->setTextFormat(Qt::PlainText);
  box->setInformativeText(alert.information);
  QList<QPushButton *> buttons;
  for (const QString &title : alert.buttons) buttons << box->addButton(title, QMessageBox::ActionRole);
  if (!buttons.isEmpty()) box->setDefaultButton(buttons.first());
  box->setEscapeButton(buttons.isEmpty() ? nullptr : buttons.first());
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  // Shown without a loop of its own: nothing that hides or closes windows
  // meanwhile can make it answer for the user.
  QObject::connect(box, &QMessageBox::finished, box, [box, buttons, done = std::move(done)] {
    done(int(buttons.indexOf(qobject_cast<QPushButton *>(box->clickedButton()))));
  });
  box->open();
  box->raise();
  box->activateWindow();
}
