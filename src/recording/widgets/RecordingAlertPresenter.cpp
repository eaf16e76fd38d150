#include "RecordingAlertPresenter.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

void RecordingAlertPresenter::run(const RecordingAlert &alert, RecordingAlert::Answer answer) {
  QMessageBox::Icon icon = QMessageBox::Warning;
  switch (alert.style) {
    case RecordingAlert::Style::informational: icon = QMessageBox::Information; break;
    case RecordingAlert::Style::warning: icon = QMessageBox::Warning; break;
    case RecordingAlert::Style::critical: icon = QMessageBox::Critical; break;
  }
  auto *box = new QMessageBox(icon, QString(), alert.message);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);
  box->setInformativeText(alert.information);
  if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
    informative->setTextFormat(Qt::PlainText);
  QList<QPushButton *> buttons;
  for (const QString &title : alert.buttons) buttons << box->addButton(title, QMessageBox::AcceptRole);
  if (!buttons.isEmpty()) box->setDefaultButton(buttons.first());
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  QObject::connect(box, &QMessageBox::finished, box, [box, buttons, answer = std::move(answer)] {
    if (answer) answer(int(buttons.indexOf(qobject_cast<QPushButton *>(box->clickedButton()))));
  });
  box->open();
  box->raise();
  box->activateWindow();
}
