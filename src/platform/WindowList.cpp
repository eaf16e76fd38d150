#include "WindowList.h"

#include "platform/XcbConnection.h"

#include <xcb/xcb.h>

#include <algorithm>

namespace {

QString textProperty(XcbConnection &x, quint32 window) {
  if (auto utf8 = x.bytesProperty(window, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING")))
    return QString::fromUtf8(*utf8);
  // WM_NAME is Latin-1 (STRING) or compound text; both read well enough as Latin-1.
  if (auto legacy = x.bytesProperty(window, XCB_ATOM_WM_NAME)) return QString::fromLatin1(*legacy);
  return {};
}

int layerOf(XcbConnection &x, quint32 window) {
  const auto types = x.wordsProperty(window, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
  if (!types) return WindowList::kNormalLayer;
  // The first type the window names is the one it prefers.
  for (const quint32 type : *types) {
    if (type == x.atom("_NET_WM_WINDOW_TYPE_DESKTOP")) return WindowList::kDesktopLayer;
    if (type == x.atom("_NET_WM_WINDOW_TYPE_DOCK")) return WindowList::kDockLayer;
    if (type == x.atom("_NET_WM_WINDOW_TYPE_NORMAL") || type == x.atom("_NET_WM_WINDOW_TYPE_DIALOG"))
      return WindowList::kNormalLayer;
  }
  return WindowList::kNormalLayer;
}

// The first type the window names is the one it prefers; without one an
// ordinary window is meant.
bool hasApplicationType(XcbConnection &x, quint32 window) {
  const auto types = x.wordsProperty(window, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
  if (!types || types->isEmpty()) return true;
  const quint32 type = types->first();
  return type == x.atom("_NET_WM_WINDOW_TYPE_NORMAL") || type == x.atom("_NET_WM_WINDOW_TYPE_DIALOG");
}

bool skipsTaskbar(XcbConnection &x, quint32 window) {
  const auto states = x.wordsProperty(window, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
  return states && states->contains(x.atom("_NET_WM_STATE_SKIP_TASKBAR"));
}

bool isMinimised(XcbConnection &x, quint32 window) {
  const auto states = x.wordsProperty(window, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
  return states && states->contains(x.atom("_NET_WM_STATE_HIDDEN"));
}

std::optional<WindowList::Window> describe(XcbConnection &x, quint32 client) {
  const auto frameWindow = x.topLevelAncestor(client);
  if (!frameWindow || !x.isViewable(*frameWindow) || isMinimised(x, client)) return std::nullopt;
  const auto frame = x.rootGeometry(*frameWindow);
  if (!frame) return std::nullopt;

  WindowList::Window window;
  window.id = client;
  window.frame = *frame;
  if (const auto extents = x.wordsProperty(client, x.atom("_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
      extents && extents->size() == 4) {
    const QRect inner = frame->adjusted(int(extents->at(0)), int(extents->at(2)), -int(extents->at(1)),
                                        -int(extents->at(3)));
    if (inner.isValid()) window.frame = inner;
  }
  if (const auto pid = x.wordsProperty(client, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL); pid && !pid->isEmpty())
    window.pid = pid->first();
  if (const auto wmClass = x.bytesProperty(client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
    // Two NUL-terminated strings: instance, then class.
    const QList<QByteArray> parts = wmClass->split('\0');
    window.instanceName = QString::fromLocal8Bit(parts.value(0));
    window.className = QString::fromLocal8Bit(parts.value(1));
  }
  window.title = textProperty(x, client);
  window.layer = layerOf(x, client);
  window.applicationType = hasApplicationType(x, client);
  window.skipsTaskbar = skipsTaskbar(x, client);
  if (const auto opacity = x.wordsProperty(client, x.atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL);
      opacity && !opacity->isEmpty())
    window.opacity = double(opacity->first()) / double(0xffffffffu);
  return window;
}

}  // namespace

namespace WindowList {

QList<Window> onScreenWindows() {
  XcbConnection x;
  if (!x.isValid()) return {};
  const auto stacking = x.wordsProperty(x.root(), x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
  if (!stacking) return {};
  QList<Window> windows;
  // The list runs bottom to top.
  for (auto it = stacking->crbegin(); it != stacking->crend(); ++it) {
    if (auto window = describe(x, *it)) windows.append(std::move(*window));
  }
  return windows;
}

std::optional<quint32> activeWindow() {
  XcbConnection x;
  const auto active = x.wordsProperty(x.root(), x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
  if (!active || active->isEmpty() || active->first() == XCB_WINDOW_NONE) return std::nullopt;
  return active->first();
}

std::optional<qint64> frontmostPid() {
  XcbConnection x;
  const auto active = x.wordsProperty(x.root(), x.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
  if (!active || active->isEmpty() || active->first() == XCB_WINDOW_NONE) return std::nullopt;
  const auto pid = x.wordsProperty(active->first(), x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
  if (!pid || pid->isEmpty() || pid->first() == 0) return std::nullopt;
  return qint64(pid->first());
}

std::optional<QPoint> pointerPosition() {
  XcbConnection x;
  return x.pointerPosition();
}

}  // namespace WindowList
