#pragma once

#include <QString>
#include <QStringList>
#include <qnamespace.h>

// The one way keys and modifiers are written for the user: in the desktop's
// words and order, as Qt writes shortcuts natively ("Ctrl", "Alt", "Shift",
// "Return", "F5", "Left") except that the Super key is "Super", never as
// another platform's symbols.
namespace ShortcutText {

// The names of the held modifiers in the desktop's order; AltGr, Num Lock and
// the keypad flag give no name.
[[nodiscard]] QStringList modifierNames(Qt::KeyboardModifiers modifiers);
// A key's name; empty when the desktop has none for it.
[[nodiscard]] QString keyName(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

}  // namespace ShortcutText
