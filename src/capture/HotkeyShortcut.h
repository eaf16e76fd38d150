#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <qnamespace.h>

#include <optional>

// One key combination of a global capture shortcut: a virtual key code of the
// ANSI key numbering the stored shortcuts use (see HotkeyKeyCodes) and
// modifier bits of its own. Stored as compact JSON under "captureHotkey.*".
struct HotkeyShortcut {
  // An option set over a raw value. Bits outside the four members survive
  // coding and count in equality and emptiness, but give no symbol and no key.
  struct Modifiers {
    static constexpr qint64 command = 1;  // Ctrl here
    static constexpr qint64 option = 2;   // Alt
    static constexpr qint64 control = 4;  // Meta (Super)
    static constexpr qint64 shift = 8;

    qint64 rawValue = 0;

    bool operator==(const Modifiers &) const = default;

    [[nodiscard]] bool contains(qint64 member) const { return (rawValue & member) == member; }
    [[nodiscard]] bool isEmpty() const { return rawValue == 0; }
    // The symbols of the present members, always in the order ⌃ ⌥ ⇧ ⌘.
    [[nodiscard]] QStringList symbols() const;
    // The keyboard modifiers held for the combination. AltGr, Num Lock, Caps
    // Lock and the keypad flag never count.
    [[nodiscard]] Qt::KeyboardModifiers qtModifiers() const;
    [[nodiscard]] static Modifiers fromQt(Qt::KeyboardModifiers modifiers);
  };

  Modifiers modifiers;
  qint64 keyCode = 0;

  bool operator==(const HotkeyShortcut &) const = default;

  // Modifier symbols then the key label: "⌥1", "⇧⌘3".
  [[nodiscard]] QString displayText() const;
  // The same parts separated by single spaces: "⌥ 1", "⇧ ⌘ 3".
  [[nodiscard]] QString spacedText() const;
  // Never fails: unknown codes read "Key <code>".
  [[nodiscard]] static QString keyLabel(qint64 keyCode);

  // {"modifiers":<raw>,"keyCode":<code>}, members in that order, compact.
  [[nodiscard]] QByteArray toJson() const;
  // Needs both members as JSON integers; ignores other members and their order.
  [[nodiscard]] static std::optional<HotkeyShortcut> fromJson(const QByteArray &json);
};

// Combines the modifiers' raw value, then the key code.
size_t qHash(const HotkeyShortcut &shortcut, size_t seed = 0) noexcept;
