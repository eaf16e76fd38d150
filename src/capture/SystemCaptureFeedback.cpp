#include "SystemCaptureFeedback.h"

#include "platform/SystemSound.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// The capture sound, made on first use; none when the sound theme lacks it.
SystemSound *captureSound() {
  static SystemSound *sound = [] {
    auto *made = new SystemSound(QStringLiteral("screen-capture"));
    if (made->isValid()) return made;
    delete made;
    return static_cast<SystemSound *>(nullptr);
  }();
  return sound;
}

}  // namespace

void SystemCaptureFeedback::playCaptureSound() {
  if (SystemSound *sound = captureSound()) sound->play();
}

void SystemCaptureFeedback::beep() { SystemSound::beep(); }

void SystemCaptureFeedback::setClipboardText(const QString &text) {
  QClipboard *clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}
