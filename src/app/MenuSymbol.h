#pragma once

#include <QIcon>
#include <QString>

// The image shown before a menu item's title, looked up by the name of the
// system symbol it stands for ("macwindow", "folder", ...); a name the symbol
// table lacks gives no image and the item shows its title alone.
[[nodiscard]] QIcon menuSymbol(const QString &systemSymbolName);
