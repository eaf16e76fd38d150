#pragma once

#include <QIcon>
#include <QString>

// The image shown before a menu item's title, looked up by the name of the
// system symbol it stands for ("macwindow", "folder", ...). Until the
// interface kit's symbol table is linked in, every name gives no image and
// the items show their titles alone.
[[nodiscard]] QIcon menuSymbol(const QString &systemSymbolName);
