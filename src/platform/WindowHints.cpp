#include "WindowHints.h"

#include "platform/XcbConnection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace WindowHints {

void showOnAllDesktops(quint32 window) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
  XcbConnection x;
  if (!x.isValid()) return;
  const quint32 allDesktops = 0xFFFFFFFF;
  xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, x.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                      &allDesktops);
  x.sync();
}

}  // namespace WindowHints
