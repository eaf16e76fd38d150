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
    // The desktop's names of the present members, in its order: "Super", "Ctrl", "Alt", "Shift".
    [[nodiscard]] QStringList names() const;
    // The keyboard modifiers held for the combination. AltGr, Num Lock, Caps
    // Lock and the keypad flag never count.
    [[nodiscard]] Qt::KeyboardModifiers qtModifiers() const;
    [[nodiscard]] static Modifiers fromQt(Qt::KeyboardModifiers modifiers);
  };

  Modifiers modifiers;
  qint64 keyCode = 0;

  bool operator==(const HotkeyShortcut &) const = default;

  // The one way a shortcut is written for the user, as the desktop writes
  // shortcuts: modifier names then the key, joined by "+" ("Ctrl+Alt+3").
  [[nodiscard]] QString displayText() const;
  // The same parts one by one, for key caps: {"Ctrl", "Alt", "3"}.
  [[nodiscard]] QStringList parts() const;
  // The key's name as the desktop writes it ("3", "F5", "Space", "Left").
  // Never fails: unknown codes read "Key <code>".
  [[nodiscard]] static QString keyLabel(qint64 keyCode);

  // {"modifiers":<raw>,"keyCode":<code>}, members in that order, compact.
  [[nodiscard]] QByteArray toJson() const;
  // Needs both members as JSON integers; ignores other members and their order.
  [[nodiscard]] static std::optional<HotkeyShortcut> fromJson(const QByteArray &json);
};

// Combines the modifiers' raw value, then the key code.
size_t qHash(const HotkeyShortcut &shortcut, size_t seed = 0) noexcept;
