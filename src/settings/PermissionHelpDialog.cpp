#include "PermissionHelpDialog.h"

#include "platform/AppWindowSharing.h"

#include <QApplication>
#include <QMessageBox>

namespace {
QString helpTr(const char *text) { return QCoreApplication::translate("PermissionHelpDialog", text); }
const QString kDialogName = QStringLiteral("PermissionHelpDialog");
}  // namespace

namespace PermissionHelpDialog {

QString title(PermissionHelpTopic topic) {
  switch (topic) {
  case PermissionHelpTopic::screenRecording: return helpTr("I cannot see the screen");
  case PermissionHelpTopic::microphone: return helpTr("I cannot hear a microphone");
  case PermissionHelpTopic::camera: return helpTr("I cannot use a camera");
  case PermissionHelpTopic::inputMonitoring: return helpTr("I cannot follow the mouse and the keys");
  }
  return {};
}

QString text(PermissionHelpTopic topic) {
  switch (topic) {
  case PermissionHelpTopic::screenRecording:
    return helpTr("I capture the screen through the X server. In a Wayland session I cannot: sign out, choose a "
                  "session on Xorg on the sign-in screen, and open me again. In an X11 session, check that I was "
                  "started inside it (with DISPLAY set) and not in a sandbox without access to the display.");
  case PermissionHelpTopic::microphone:
    return helpTr("I record sound through the sound server (PulseAudio, or PipeWire's PulseAudio service). Check that "
                  "a microphone is connected and chosen as the input in your desktop's sound settings, and that the "
                  "sound server runs. If I run in a sandbox, give it access to the sound server.");
  case PermissionHelpTopic::camera:
    return helpTr("I use the camera through its /dev/video device. Check that the camera is connected and that your "
                  "account may use it. On most systems that means the group \"video\": run "
                  "\"sudo usermod -aG video $USER\" in a terminal, then sign out and back in.");
  case PermissionHelpTopic::inputMonitoring:
    return helpTr("To show the clicks and the keys in recordings, I follow the mouse and the keyboard through the X "
                  "server's input extension (XInput 2.2). A Wayland session does not allow it: sign in to a session "
                  "on Xorg to use it.");
  }
  return {};
}

void show(PermissionHelpTopic topic, QWidget *parent) {
  // One help at a time: another "Show me how" brings the open one forward
  // with the new topic rather than stacking a second.
  for (QWidget *window : QApplication::topLevelWidgets()) {
    auto *open = qobject_cast<QMessageBox *>(window);
    if (!open || open->objectName() != kDialogName || !open->isVisible()) continue;
    open->setWindowTitle(title(topic));
    open->setText(text(topic));
    open->raise();
    open->activateWindow();
    return;
  }
  auto *box = new QMessageBox(QMessageBox::Information, title(topic), text(topic), QMessageBox::Ok, parent);
  box->setObjectName(kDialogName);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  AppWindowSharing::markOwnWindow(box);
  box->open();
}

}  // namespace PermissionHelpDialog
