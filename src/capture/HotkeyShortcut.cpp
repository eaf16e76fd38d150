#include "HotkeyShortcut.h"

#include "capture/HotkeyKeyCodes.h"
#include "platform/JsonReader.h"
#include "platform/ShortcutText.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <limits>

namespace {

QString hotkeyShortcutTr(const char *text) { return QCoreApplication::translate("HotkeyShortcut", text); }

struct KeypadKey {
  qint64 keyCode;
  Qt::Key key;
};

// The keypad's keys, which Qt writes as their main keys with the keypad modifier ("Num+5").
constexpr std::array kKeypadKeys = {
    KeypadKey{65, Qt::Key_Period}, KeypadKey{67, Qt::Key_Asterisk}, KeypadKey{69, Qt::Key_Plus},
    KeypadKey{75, Qt::Key_Slash},  KeypadKey{78, Qt::Key_Minus},    KeypadKey{81, Qt::Key_Equal},
    KeypadKey{82, Qt::Key_0},      KeypadKey{83, Qt::Key_1},        KeypadKey{84, Qt::Key_2},
    KeypadKey{85, Qt::Key_3},      KeypadKey{86, Qt::Key_4},        KeypadKey{87, Qt::Key_5},
    KeypadKey{88, Qt::Key_6},      KeypadKey{89, Qt::Key_7},        KeypadKey{91, Qt::Key_8},
    KeypadKey{92, Qt::Key_9}};

}  // namespace

QStringList HotkeyShortcut::Modifiers::names() const { return ShortcutText::modifierNames(qtModifiers()); }

Qt::KeyboardModifiers HotkeyShortcut::Modifiers::qtModifiers() const {
  Qt::KeyboardModifiers result;
  if (contains(command)) result |= Qt::ControlModifier;
  if (contains(option)) result |= Qt::AltModifier;
  if (contains(control)) result |= Qt::MetaModifier;
  if (contains(shift)) result |= Qt::ShiftModifier;
  return result;
}

HotkeyShortcut::Modifiers HotkeyShortcut::Modifiers::fromQt(Qt::KeyboardModifiers modifiers) {
  Modifiers result;
  if (modifiers & Qt::ControlModifier) result.rawValue |= command;
  if (modifiers & Qt::AltModifier) result.rawValue |= option;
  if (modifiers & Qt::MetaModifier) result.rawValue |= control;
  if (modifiers & Qt::ShiftModifier) result.rawValue |= shift;
  return result;
}

QString HotkeyShortcut::keyLabel(qint64 keyCode) {
  if (const auto key = HotkeyKeyCodes::qtKey(keyCode)) {
    const QString written = ShortcutText::keyName(Qt::Key(*key));
    if (!written.isEmpty()) return written;
  }
  for (const KeypadKey &keypad : kKeypadKeys)
    if (keypad.keyCode == keyCode)
      return ShortcutText::keyName(keypad.key, Qt::KeypadModifier);
  return hotkeyShortcutTr("Key %1").arg(keyCode);
}

QStringList HotkeyShortcut::parts() const { return modifiers.names() << keyLabel(keyCode); }

QString HotkeyShortcut::displayText() const { return parts().join(QLatin1Char('+')); }

QByteArray HotkeyShortcut::toJson() const {
  return "{\"modifiers\":" + QByteArray::number(modifiers.rawValue) + ",\"keyCode\":" + QByteArray::number(keyCode) +
         '}';
}

std::optional<HotkeyShortcut> HotkeyShortcut::fromJson(const QByteArray &json) {
  const QJsonDocument document = QJsonDocument::fromJson(json);
  if (!document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  JsonReader reader;
  const std::optional<qint64> modifiers = reader.integer(object, QStringLiteral("modifiers"), {});
  const std::optional<qint64> keyCode = reader.integer(object, QStringLiteral("keyCode"), {});
  if (!modifiers || !keyCode) return std::nullopt;
  return HotkeyShortcut{Modifiers{*modifiers}, *keyCode};
}

size_t qHash(const HotkeyShortcut &shortcut, size_t seed) noexcept {
  return qHashMulti(seed, shortcut.modifiers.rawValue, shortcut.keyCode);
}
