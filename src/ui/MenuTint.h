#pragma once

#include <QString>

class QAction;
class QMenu;

// Menu symbols drawn in the label colour of the appearance at the moment the
// menu shows, so that they stay visible when the appearance changes between
// dark and light while the application runs (a symbol drawn once keeps the
// colour of the appearance it was drawn in). Each symbol is drawn once per
// colour, size and pixel ratio, when first shown, and kept. GUI thread.
namespace MenuTint {

// The property under which an action keeps the name of its symbol.
inline constexpr char kSymbolProperty[] = "systemSymbol";

// Gives `action` the symbol `name`, drawn in the label colour of `menu`'s appearance.
void setSymbol(QAction *action, const QString &name, const QMenu *menu);

// Draws the symbols of `menu` and of its submenus in the label colour of
// their appearance now, for menus that are not shown here (exported to the
// tray host). Symbols already in that colour are left alone.
void redraw(QMenu *menu);

// Draws the symbols of `menu`'s actions (and of its submenus' own actions
// when they show) again whenever it shows or its palette changes. Once per menu.
void follow(QMenu *menu);

}  // namespace MenuTint
