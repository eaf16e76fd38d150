#include "WindowList.h"

#include "platform/XcbConnection.h"

#include <xcb/xcb.h>

#include <QHash>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// What a client window says of itself in its properties, read once and read
// again after the server reports a change of one of them.
struct ClientFacts {
  std::optional<quint32> frame;  // the window manager's frame; asked again after a reparenting
  bool propertiesKnown = false;
  qint64 pid = 0;
  QString className;
  QString instanceName;
  QString title;
  int layer = WindowList::kNormalLayer;
  bool applicationType = true;
  bool skipsTaskbar = false;
  bool minimised = false;
  std::optional<double> opacity;
  std::optional<QList<quint32>> frameExtents;
  std::optional<QImage> icon;  // read when first asked for
};

QString textProperty(XcbConnection &x, quint32 window) {
  if (auto utf8 = x.bytesProperty(window, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING")))
    return QString::fromUtf8(*utf8);
  // WM_NAME is Latin-1 (STRING) or compound text; both read well enough as Latin-1.
  if (auto legacy = x.bytesProperty(window, XCB_ATOM_WM_NAME)) return QString::fromLatin1(*legacy);
  return {};
}

int layerOf(XcbConnection &x, const std::optional<QList<quint32>> &types) {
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
bool hasApplicationType(XcbConnection &x, const std::optional<QList<quint32>> &types) {
  if (!types || types->isEmpty()) return true;
  const quint32 type = types->first();
  return type == x.atom("_NET_WM_WINDOW_TYPE_NORMAL") || type == x.atom("_NET_WM_WINDOW_TYPE_DIALOG");
}

void readProperties(XcbConnection &x, quint32 client, ClientFacts &facts) {
  facts.propertiesKnown = true;
  facts.icon.reset();
  const auto states = x.wordsProperty(client, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
  facts.minimised = states && states->contains(x.atom("_NET_WM_STATE_HIDDEN"));
  facts.skipsTaskbar = states && states->contains(x.atom("_NET_WM_STATE_SKIP_TASKBAR"));
  facts.frameExtents = x.wordsProperty(client, x.atom("_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
  const auto pid = x.wordsProperty(client, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
  facts.pid = pid && !pid->isEmpty() ? pid->first() : 0;
  facts.instanceName.clear();
  facts.className.clear();
  if (const auto wmClass = x.bytesProperty(client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
    // Two NUL-terminated strings: instance, then class.
    const QList<QByteArray> parts = wmClass->split('\0');
    facts.instanceName = QString::fromLocal8Bit(parts.value(0));
    facts.className = QString::fromLocal8Bit(parts.value(1));
  }
  facts.title = textProperty(x, client);
  const auto types = x.wordsProperty(client, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
  facts.layer = layerOf(x, types);
  facts.applicationType = hasApplicationType(x, types);
  const auto opacity = x.wordsProperty(client, x.atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL);
  facts.opacity = opacity && !opacity->isEmpty() ? std::optional(double(opacity->first()) / double(0xffffffffu))
                                                 : std::nullopt;
}

// Width, height, then width × height ARGB words, for each size in turn: the
// size nearest 128 pixels.
QImage iconOf(const QList<quint32> &words) {
  qsizetype best = -1;
  quint32 bestWidth = 0;
  quint32 bestHeight = 0;
  for (qsizetype at = 0; at + 2 <= words.size();) {
    const quint32 width = words.at(at);
    const quint32 height = words.at(at + 1);
    const qsizetype count = qsizetype(width) * qsizetype(height);
    if (width == 0 || height == 0 || width > 1024 || height > 1024 || at + 2 + count > words.size()) break;
    const auto distance = [](quint32 side) { return std::abs(int(side) - 128); };
    if (best < 0 || distance(width) < distance(bestWidth)) {
      best = at;
      bestWidth = width;
      bestHeight = height;
    }
    at += 2 + count;
  }
  if (best < 0) return {};
  QImage icon(int(bestWidth), int(bestHeight), QImage::Format_ARGB32);
  for (quint32 row = 0; row < bestHeight; ++row) {
    auto *line = reinterpret_cast<quint32 *>(icon.scanLine(int(row)));
    for (quint32 column = 0; column < bestWidth; ++column)
      line[column] = words.at(best + 2 + qsizetype(row) * bestWidth + column);
  }
  return icon;
}

// One kept connection per thread and what it learnt of the clients. It
// listens to their property and structure events, so a client is asked again
// only after it changed.
class WindowWatch {
public:
  XcbConnection *connection() {
    if (!m_x || !m_x->isValid() || xcb_connection_has_error(m_x->get())) {
      m_facts.clear();
      m_x = std::make_unique<XcbConnection>();
    }
    if (!m_x->isValid()) return nullptr;
    forgetChanged();
    return m_x.get();
  }

  ClientFacts &facts(quint32 client) {
    auto found = m_facts.find(client);
    if (found == m_facts.end()) {
      // Listen before reading, so that no change falls between the two.
      const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_change_window_attributes(m_x->get(), client, XCB_CW_EVENT_MASK, &mask);
      found = m_facts.insert(client, ClientFacts{});
    }
    if (!found->frame) found->frame = m_x->topLevelAncestor(client);
    if (!found->propertiesKnown) readProperties(*m_x, client, *found);
    return *found;
  }

  // Drops the clients the stacking list no longer names.
  void keepOnly(const QList<quint32> &clients) {
    for (auto it = m_facts.begin(); it != m_facts.end();) {
      if (clients.contains(it.key()))
        ++it;
      else
        it = m_facts.erase(it);
    }
  }

private:
  void forgetChanged() {
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_x->get())) {
      switch (event->response_type & 0x7f) {
      case XCB_PROPERTY_NOTIFY: {
        const auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event);
        if (auto found = m_facts.find(change->window); found != m_facts.end()) found->propertiesKnown = false;
        break;
      }
      case XCB_REPARENT_NOTIFY: {
        const auto *change = reinterpret_cast<xcb_reparent_notify_event_t *>(event);
        if (auto found = m_facts.find(change->window); found != m_facts.end()) found->frame.reset();
        break;
      }
      case XCB_DESTROY_NOTIFY:
        m_facts.remove(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
        break;
      default: break;  // errors for windows gone meanwhile, other structure news
      }
      std::free(event);
    }
  }

  std::unique_ptr<XcbConnection> m_x;
  QHash<quint32, ClientFacts> m_facts;
};

WindowWatch &threadWatch() {
  thread_local WindowWatch watch;
  return watch;
}

}  // namespace

namespace WindowList {

QList<Window> onScreenWindows() {
  WindowWatch &watch = threadWatch();
  XcbConnection *x = watch.connection();
  if (!x) return {};
  const auto stacking = x->wordsProperty(x->root(), x->atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
  if (!stacking) return {};
  watch.keepOnly(*stacking);
  // The frames' state and place are asked for all windows at once: one wait
  // for the server, not three per window.
  struct Pending {
    quint32 client;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
  };
  QList<Pending> pending;
  xcb_connection_t *c = x->get();
  // The list runs bottom to top.
  for (auto it = stacking->crbegin(); it != stacking->crend(); ++it) {
    const ClientFacts &facts = watch.facts(*it);
    if (!facts.frame || facts.minimised) continue;
    pending.append({*it, xcb_get_window_attributes(c, *facts.frame), xcb_get_geometry(c, *facts.frame),
                    xcb_translate_coordinates(c, *facts.frame, x->root(), 0, 0)});
  }
  QList<Window> windows;
  for (const Pending &asked : std::as_const(pending)) {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, asked.attributes, nullptr));
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, asked.geometry, nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(c, asked.origin, nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !origin) continue;
    const ClientFacts &facts = watch.facts(asked.client);
    // The translated origin is the inside corner; the border lies around it.
    const int border = geometry->border_width;
    const QRect frame(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                      geometry->height + 2 * border);
    Window window;
    window.id = asked.client;
    window.frame = frame;
    if (facts.frameExtents && facts.frameExtents->size() == 4) {
      const auto &extents = *facts.frameExtents;
      const QRect inner =
          frame.adjusted(int(extents.at(0)), int(extents.at(2)), -int(extents.at(1)), -int(extents.at(3)));
      if (inner.isValid()) window.frame = inner;
    }
    window.pid = facts.pid;
    window.className = facts.className;
    window.instanceName = facts.instanceName;
    window.title = facts.title;
    window.layer = facts.layer;
    window.applicationType = facts.applicationType;
    window.skipsTaskbar = facts.skipsTaskbar;
    window.opacity = facts.opacity;
    windows.append(std::move(window));
  }
  return windows;
}

QImage icon(quint32 window) {
  WindowWatch &watch = threadWatch();
  XcbConnection *x = watch.connection();
  if (!x) return {};
  ClientFacts &facts = watch.facts(window);
  if (!facts.icon) {
    const auto words = x->wordsProperty(window, x->atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL);
    facts.icon = words ? iconOf(*words) : QImage();
  }
  return *facts.icon;
}

std::optional<quint32> activeWindow() {
  XcbConnection *x = threadWatch().connection();
  if (!x) return std::nullopt;
  const auto active = x->wordsProperty(x->root(), x->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
  if (!active || active->isEmpty() || active->first() == XCB_WINDOW_NONE) return std::nullopt;
  return active->first();
}

std::optional<qint64> frontmostPid() {
  XcbConnection *x = threadWatch().connection();
  if (!x) return std::nullopt;
  const auto active = x->wordsProperty(x->root(), x->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
  if (!active || active->isEmpty() || active->first() == XCB_WINDOW_NONE) return std::nullopt;
  const auto pid = x->wordsProperty(active->first(), x->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
  if (!pid || pid->isEmpty() || pid->first() == 0) return std::nullopt;
  return qint64(pid->first());
}

std::optional<QPoint> pointerPosition() {
  XcbConnection *x = threadWatch().connection();
  return x ? x->pointerPosition() : std::nullopt;
}

std::optional<QRect> rootGeometry(quint32 window) {
  XcbConnection *x = threadWatch().connection();
  return x ? x->rootGeometry(window) : std::nullopt;
}

}  // namespace WindowList
