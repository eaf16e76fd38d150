#pragma once

#include <optional>

class QWidget;

// The light or dark appearance a widget draws in: the nearest appearance forced
// on it or an ancestor, otherwise the desktop's (platform/Appearance). Colours
// resolve against it each time they are drawn.
namespace AppearanceScope {

[[nodiscard]] bool isDark(const QWidget *widget);

// Forces `widget` and everything inside it to draw light or dark; nullopt
// follows the parent again. Repaints the subtree.
void setForcedDark(QWidget *widget, std::optional<bool> dark);

// Repaints `widget` whenever the desktop's appearance or motion wish changes.
void repaintOnChange(QWidget *widget);

}  // namespace AppearanceScope
