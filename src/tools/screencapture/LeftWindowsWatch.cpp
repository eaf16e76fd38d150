#include "LeftWindowsWatch.h"

#include "platform/Compositor.h"
#include "platform/XcbConnection.h"

#include <QSet>

#include <xcb/damage.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Whether an event stamped `stamp` (the low 16 bits of the last request of
// ours the server had handled) came at or after request `sequence`.
bool stampedFrom(quint16 stamp, quint32 sequence) { return quint16(stamp - quint16(sequence)) < 0x8000; }

}  // namespace

LeftWindowsWatch::LeftWindowsWatch(QList<LeftWindow> windows)
    : m_windows(std::move(windows)), m_connection(std::make_unique<XcbConnection>()) {
  if (!m_connection->isValid()) return;
  xcb_connection_t *connection = m_connection->get();
  for (const LeftWindow &window : m_windows) m_covered << coveredBy(window);
  const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
  if (!damage || !damage->present) return;
  XcbReply<xcb_damage_query_version_reply_t> version(
      xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
  if (!version) return;
  // Every painting on the screen, the root's inferiors included, in root coordinates.
  m_damage = xcb_generate_id(connection);
  xcb_damage_create(connection, m_damage, m_connection->root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  m_damageEvent = quint8(damage->first_event + XCB_DAMAGE_NOTIFY);
}

LeftWindowsWatch::~LeftWindowsWatch() = default;

QRegion LeftWindowsWatch::coveredBy(const LeftWindow &window) const {
  QRegion covered(window.frame);
  xcb_connection_t *connection = m_connection->get();
  const xcb_query_extension_reply_t *shape = xcb_get_extension_data(connection, &xcb_shape_id);
  if (!shape || !shape->present) return covered;
  const auto origin = xcb_translate_coordinates(connection, window.id, m_connection->root(), 0, 0);
  const auto size = xcb_get_geometry(connection, window.id);
  const auto rectangles = xcb_shape_get_rectangles(connection, window.id, XCB_SHAPE_SK_BOUNDING);
  XcbReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(connection, origin, nullptr));
  XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, size, nullptr));
  XcbReply<xcb_shape_get_rectangles_reply_t> shown(xcb_shape_get_rectangles_reply(connection, rectangles, nullptr));
  if (!at || !geometry || !shown) return covered;
  // The client covered its shape; what lies around it in the frame is the frame's.
  const QPoint offset(at->dst_x, at->dst_y);
  QRegion client;
  const xcb_rectangle_t *parts = xcb_shape_get_rectangles_rectangles(shown.get());
  for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(shown.get()); ++i)
    client += QRect(offset + QPoint(parts[i].x, parts[i].y), QSize(parts[i].width, parts[i].height));
  return covered.subtracted(QRect(offset, QSize(geometry->width, geometry->height))).united(client);
}

LeftWindowsWatch::State LeftWindowsWatch::decide(const QList<LeftWindow> &windows, const Look &look,
                                                 const QList<QRegion> &covered) {
  if (windows.isEmpty() || look.compositing) return State::unknowable;
  if (look.anyLeftViewable) return State::leaving;
  // What other clients must paint again: whatever of theirs the windows covered.
  QRegion beneath;
  for (qsizetype i = 0; i < windows.size(); ++i) {
    const QRegion region = i < covered.size() ? covered[i] : QRegion(windows[i].frame);
    for (const QRect &other : look.otherTopLevels) beneath += region.intersected(other);
  }
  if (beneath.isEmpty()) return State::gone;
  if (!look.repainted) return State::unknowable;
  return beneath.subtracted(*look.repainted).isEmpty() ? State::gone : State::repainting;
}

void LeftWindowsWatch::collectRepaints() {
  xcb_connection_t *connection = m_connection->get();
  while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
    if (m_damageEvent == 0 || (event->response_type & 0x7f) != m_damageEvent) continue;
    const auto *painted = reinterpret_cast<const xcb_damage_notify_event_t *>(event.get());
    if (!m_goneSequence || !stampedFrom(painted->sequence, *m_goneSequence)) continue;
    m_repainted += QRect(painted->area.x, painted->area.y, painted->area.width, painted->area.height);
  }
}

LeftWindowsWatch::State LeftWindowsWatch::check() {
  if (!m_connection->isValid()) return State::unknowable;
  xcb_connection_t *connection = m_connection->get();
  Look look;
  // Screen 0: the tool's grabber reads the one screen of the root window.
  // Unanswered, the windows may still be drawn anywhere: taken as compositing.
  look.compositing = Compositor::isRunningOn(connection).value_or(true);
  if (look.compositing) return decide(m_windows, look, m_covered);

  // The frames ours sit in; a destroyed window has none and is gone.
  QSet<quint32> ours;
  for (qsizetype i = 0; i < m_windows.size(); ++i) {
    LeftWindow &window = m_windows[i];
    const std::optional<quint32> frame = m_connection->topLevelAncestor(window.id);
    if (!frame) continue;
    ours.insert(*frame);
    if (!m_connection->isViewable(*frame)) continue;
    look.anyLeftViewable = true;
    // The frame as the server has it covers what the application may not
    // have known of its decorations.
    if (const std::optional<QRect> covered = m_connection->rootGeometry(*frame)) {
      m_covered[i] += QRegion(*covered).subtracted(QRegion(window.frame));
      window.frame = window.frame.united(*covered);
    }
  }
  if (look.anyLeftViewable) {
    // Shown (again): what is painted before they go is no answer to their going.
    m_goneSequence.reset();
    collectRepaints();
    return decide(m_windows, look, m_covered);
  }
  if (m_damage != 0 && !m_goneSequence) {
    // Every painting the server did as they went (backgrounds it fills
    // itself) is reported before this request; the clients' come after.
    const xcb_get_input_focus_cookie_t marker = xcb_get_input_focus(connection);
    m_goneSequence = marker.sequence;
    m_repainted = QRegion();
    std::free(xcb_get_input_focus_reply(connection, marker, nullptr));
  }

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
  collectRepaints();
  if (m_damage != 0) look.repainted = m_repainted;
  return decide(m_windows, look, m_covered);
}
