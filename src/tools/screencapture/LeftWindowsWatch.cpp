#include "LeftWindowsWatch.h"

#include "platform/XcbConnection.h"

#include <QSet>

#include <xcb/xcb.h>

#include <algorithm>

LeftWindowsWatch::LeftWindowsWatch(QList<LeftWindow> windows)
    : m_windows(std::move(windows)), m_connection(std::make_unique<XcbConnection>()) {}

LeftWindowsWatch::~LeftWindowsWatch() = default;

LeftWindowsWatch::State LeftWindowsWatch::decide(const QList<LeftWindow> &windows, const Look &look) {
  if (windows.isEmpty() || look.compositing) return State::unknowable;
  if (look.anyLeftViewable) return State::leaving;
  const bool overAnother = std::any_of(look.otherTopLevels.begin(), look.otherTopLevels.end(), [&](const QRect &other) {
    return std::any_of(windows.begin(), windows.end(),
                       [&](const LeftWindow &window) { return window.frame.intersects(other); });
  });
  return overAnother ? State::unknowable : State::gone;
}

LeftWindowsWatch::State LeftWindowsWatch::check() {
  if (!m_connection->isValid()) return State::unknowable;
  xcb_connection_t *connection = m_connection->get();
  Look look;
  // A compositing manager owns this selection for screen 0 (the tool's
  // grabber reads the one screen of the root window).
  const quint32 compositor = m_connection->atom(QByteArrayLiteral("_NET_WM_CM_S0"));
  XcbReply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, compositor), nullptr));
  look.compositing = !owner || owner->owner != XCB_WINDOW_NONE;
  if (look.compositing) return decide(m_windows, look);

  // The frames ours sit in; a destroyed window has none and is gone.
  QSet<quint32> ours;
  for (LeftWindow &window : m_windows) {
    const std::optional<quint32> frame = m_connection->topLevelAncestor(window.id);
    if (!frame) continue;
    ours.insert(*frame);
    if (!m_connection->isViewable(*frame)) continue;
    look.anyLeftViewable = true;
    // The frame as the server has it covers what the application may not
    // have known of its decorations.
    if (const std::optional<QRect> covered = m_connection->rootGeometry(*frame))
      window.frame = window.frame.united(*covered);
  }
  if (look.anyLeftViewable) return decide(m_windows, look);

  XcbReply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, m_connection->root()), nullptr));
  if (!tree) return State::unknowable;
  const xcb_window_t *children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  QList<xcb_get_window_attributes_cookie_t> attributeCookies;
  for (int i = 0; i < count; ++i) attributeCookies << xcb_get_window_attributes(connection, children[i]);
  QList<xcb_window_t> shown;
  for (int i = 0; i < count; ++i) {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributeCookies[i], nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    if (attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY || ours.contains(children[i])) continue;
    shown << children[i];
  }
  QList<xcb_get_geometry_cookie_t> geometryCookies;
  for (const xcb_window_t window : shown) geometryCookies << xcb_get_geometry(connection, window);
  for (const xcb_get_geometry_cookie_t cookie : geometryCookies) {
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, cookie, nullptr));
    // A window that went away in between covers nothing; one that cannot be
    // measured might cover anything.
    if (!geometry) continue;
    const int border = geometry->border_width;
    look.otherTopLevels << QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
  }
  return decide(m_windows, look);
}
