#include "HotkeyShortcutRecorder.h"

#include "capture/HotkeyKeyCodes.h"
#include "platform/GlobalHotkeys.h"
#include "platform/SystemSound.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

constexpr qint64 kEscapeKeyCode = 53;

// Pressed alone, these make no combination: they are only ever held.
bool isModifierKey(int key) {
  switch (key) {
  case Qt::Key_Shift:
  case Qt::Key_Control:
  case Qt::Key_Meta:
  case Qt::Key_Alt:
  case Qt::Key_AltGr:
  case Qt::Key_CapsLock:
  case Qt::Key_NumLock:
  case Qt::Key_Super_L:
  case Qt::Key_Super_R:
  case Qt::Key_Hyper_L:
  case Qt::Key_Hyper_R:
    return true;
  default:
    return false;
  }
}

// The stored key code of the pressed key: by the keysym it gave, then by what
// the key gives without Shift (Shift-1 gives "!"), then by Qt's key.
std::optional<qint64> keyCodeOf(const QKeyEvent &event) {
  if (event.nativeVirtualKey() != 0)
    if (const auto code = HotkeyKeyCodes::keyCodeForKeysym(event.nativeVirtualKey())) return code;
  if (event.nativeScanCode() != 0)
    if (const auto base = GlobalHotkeys::baseKeysym(event.nativeScanCode()))
      if (const auto code = HotkeyKeyCodes::keyCodeForKeysym(*base)) return code;
  return HotkeyKeyCodes::keyCodeForQtKey(event.key());
}

}  // namespace

HotkeyShortcutRecorder::HotkeyShortcutRecorder(QObject *parent) : QObject(parent), beep(&SystemSound::beep) {}

HotkeyShortcutRecorder::~HotkeyShortcutRecorder() {
  if (m_monitorInstalled && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void HotkeyShortcutRecorder::setRecording(bool recording) {
  if (recording == m_isRecording) return;
  m_isRecording = recording;
  Q_EMIT isRecordingChanged(recording);
}

void HotkeyShortcutRecorder::start() {
  stop();
  setRecording(true);
  QCoreApplication::instance()->installEventFilter(this);
  m_monitorInstalled = true;
}

void HotkeyShortcutRecorder::stop() {
  setRecording(false);
  if (!m_monitorInstalled) return;
  QCoreApplication::instance()->removeEventFilter(this);
  m_monitorInstalled = false;
}

bool HotkeyShortcutRecorder::handle(const QKeyEvent &event) {
  if (!m_isRecording || isModifierKey(event.key())) return false;
  const std::optional<qint64> keyCode = keyCodeOf(event);
  if (keyCode == kEscapeKeyCode) {
    if (onCancel) onCancel();
    stop();
    return true;
  }
  const HotkeyShortcut::Modifiers modifiers = HotkeyShortcut::Modifiers::fromQt(event.modifiers());
  if (modifiers.isEmpty()) {
    if (beep) beep();
    if (onModifierMissing) onModifierMissing();
    return true;
  }
  // A key the stored shortcuts have no code for cannot be kept.
  if (!keyCode) {
    if (beep) beep();
    return true;
  }
  if (onShortcutRecorded) onShortcutRecorded(HotkeyShortcut{modifiers, *keyCode});
  stop();
  return true;
}

bool HotkeyShortcutRecorder::eventFilter(QObject *watched, QEvent *event) {
  if (m_isRecording) {
    // Keep window shortcuts from taking the keys being recorded.
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    if (event->type() == QEvent::KeyPress) return handle(*static_cast<QKeyEvent *>(event));
  }
  return QObject::eventFilter(watched, event);
}
