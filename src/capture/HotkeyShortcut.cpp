#include "HotkeyShortcut.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <limits>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("HotkeyShortcut", text); }

// Labels of the key codes 0 to 50 that are not special keys; empty entries
// fall back to the numbered label.
constexpr std::array<const char *, 51> kPlainLabels = {
    "A", "S", "D", "F", "H", "G", "Z", "X", "C", "V", nullptr, "B", "Q", "W", "E", "R", "Y",
    "T", "1", "2", "3", "4", "6", "5", "=", "9", "7", "-", "8", "0", "]", "O", "U", "[",
    "I", "P", nullptr, "L", "J", "'", "K", ";", "\\", ",", "/", "N", "M", ".", nullptr, nullptr, "`"};

struct SpecialLabel {
  qint64 keyCode;
  const char *label;
};

constexpr std::array kSpecialLabels = {
    SpecialLabel{36, "\u21a9"},  SpecialLabel{48, "\u21e5"},  SpecialLabel{51, "\u232b"},
    SpecialLabel{53, "\u238b"},  SpecialLabel{117, "\u2326"}, SpecialLabel{123, "\u2190"},
    SpecialLabel{124, "\u2192"}, SpecialLabel{125, "\u2193"}, SpecialLabel{126, "\u2191"},
    SpecialLabel{122, "F1"},     SpecialLabel{120, "F2"},     SpecialLabel{99, "F3"},
    SpecialLabel{118, "F4"},     SpecialLabel{96, "F5"},      SpecialLabel{97, "F6"},
    SpecialLabel{98, "F7"},      SpecialLabel{100, "F8"},     SpecialLabel{101, "F9"},
    SpecialLabel{109, "F10"},    SpecialLabel{103, "F11"},    SpecialLabel{111, "F12"},
    // The key in the place of F13 is the PC keyboard's Print key here.
    SpecialLabel{105, "Print"}};

// A JSON integer that fits a signed 64-bit value; nothing for any other value.
std::optional<qint64> integer(const QJsonValue &value) {
  if (!value.isDouble()) return std::nullopt;
  constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
  const qint64 whole = value.toInteger(sentinel);
  if (whole == sentinel && value.toDouble() != double(sentinel)) return std::nullopt;
  return whole;
}

}  // namespace

QStringList HotkeyShortcut::Modifiers::symbols() const {
  QStringList result;
  if (contains(control)) result << QStringLiteral("\u2303");
  if (contains(option)) result << QStringLiteral("\u2325");
  if (contains(shift)) result << QStringLiteral("\u21e7");
  if (contains(command)) result << QStringLiteral("\u2318");
  return result;
}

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
  for (const SpecialLabel &special : kSpecialLabels)
    if (special.keyCode == keyCode) return QString::fromUtf8(special.label);
  if (keyCode == 49) return tr("Space");
  if (keyCode >= 0 && keyCode < qint64(kPlainLabels.size()) && kPlainLabels[size_t(keyCode)])
    return QString::fromUtf8(kPlainLabels[size_t(keyCode)]);
  return tr("Key %1").arg(keyCode);
}

QString HotkeyShortcut::displayText() const { return modifiers.symbols().join(QString()) + keyLabel(keyCode); }

QString HotkeyShortcut::spacedText() const {
  return (modifiers.symbols() << keyLabel(keyCode)).join(QLatin1Char(' '));
}

QByteArray HotkeyShortcut::toJson() const {
  return "{\"modifiers\":" + QByteArray::number(modifiers.rawValue) + ",\"keyCode\":" + QByteArray::number(keyCode) +
         '}';
}

std::optional<HotkeyShortcut> HotkeyShortcut::fromJson(const QByteArray &json) {
  const QJsonDocument document = QJsonDocument::fromJson(json);
  if (!document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  const std::optional<qint64> modifiers = integer(object.value(QLatin1String("modifiers")));
  const std::optional<qint64> keyCode = integer(object.value(QLatin1String("keyCode")));
  if (!modifiers || !keyCode) return std::nullopt;
  return HotkeyShortcut{Modifiers{*modifiers}, *keyCode};
}

size_t qHash(const HotkeyShortcut &shortcut, size_t seed) noexcept {
  return qHashMulti(seed, shortcut.modifiers.rawValue, shortcut.keyCode);
}
