#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a popover opens under the control that opened it: centred below it,
// moved sideways (and above it, when there is no room below) so that it stays
// whole inside `bounds`: the window where it fits there, else the screen.
namespace PopupPlacement {

inline constexpr int kGap = 4;

// The popup's top-left corner for a popup of `size` under `anchor`, both in
// global coordinates.
[[nodiscard]] QPoint below(QSize size, const QRect &anchor, const QRect &bounds);

// Moves `popup` under `anchor`, inside the anchor's window when it fits there,
// and always inside the available area of the anchor's screen.
void placeBelow(QWidget *popup, const QWidget *anchor);

}  // namespace PopupPlacement
