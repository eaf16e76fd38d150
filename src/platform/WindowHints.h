#pragma once

#include <QtGlobal>

// What a window asks of the window manager beyond Qt's own flags (EWMH).
namespace WindowHints {

// Shows `window` on every virtual desktop. Takes effect when set before the
// window is mapped; does nothing off X11.
void showOnAllDesktops(quint32 window);

}  // namespace WindowHints
