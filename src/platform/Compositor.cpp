#include "Compositor.h"

#include "platform/XcbConnection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace Compositor {

bool isRunning(OffX11 assumption) {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return assumption == OffX11::assumeRunning;
  return isRunningOn(x11->connection()).value_or(false);
}

std::optional<bool> isRunningOn(xcb_connection_t *connection) {
  // The compositing manager of screen 0 owns this selection (EWMH).
  static const char kSelection[] = "_NET_WM_CM_S0";
  const XcbReply<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kSelection - 1, kSelection), nullptr));
  if (!atom) return std::nullopt;
  // A selection never named has never had an owner.
  if (atom->atom == XCB_ATOM_NONE) return false;
  const XcbReply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
  if (!owner) return std::nullopt;
  return owner->owner != XCB_NONE;
}

}  // namespace Compositor
