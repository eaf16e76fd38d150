#include "RecordingAlertPresenter.h"

#include <QMessageBox>
#include <QPushButton>

namespace RecordingAlertPresenter {

int run(const RecordingAlert &alert) {
  QMessageBox::Icon icon = QMessageBox::Warning;
  switch (alert.style) {
    case RecordingAlert::Style::informational: icon = QMessageBox::Information; break;
    case RecordingAlert::Style::warning: icon = QMessageBox::Warning; break;
    case RecordingAlert::Style::critical: icon = QMessageBox::Critical; break;
  }
  QMessageBox box(icon, QString(), alert.message);
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(alert.information);
  QList<QPushButton *> buttons;
  for (const QString &title : alert.buttons) buttons << box.addButton(title, QMessageBox::AcceptRole);
  if (!buttons.isEmpty()) box.setDefaultButton(buttons.first());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.raise();
  box.activateWindow();
  box.exec();
  return int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
}

void install() { RecordingAlert::runner() = &run; }

}  // namespace RecordingAlertPresenter
