#include "Compositor.h"

#include "platform/XcbConnection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace Compositor {

namespace {

// The compositing manager of screen 0 owns this selection (EWMH).
constexpr char kSelection[] = "_NET_WM_CM_S0";

// Follows the selection's owner on the application's own connection: asked
// once, then told by the server (XFixes) when a compositor comes or goes, so
// that the shelf's and the glass surfaces' every frame costs no round trip.
// Lives on the GUI thread, a child of the application (the filter's own
// destructor takes it off the application's list).
class Watch final : public QObject, public QAbstractNativeEventFilter {
public:
  Watch(xcb_connection_t *connection, QObject *application) : QObject(application), m_connection(connection) {
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof kSelection - 1, kSelection), nullptr));
    m_selection = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (m_selection != XCB_ATOM_NONE && xfixes && xfixes->present) {
      const XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
          connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
      if (version) {
        m_notifyType = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_xfixes_select_selection_input(connection, root, m_selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        QCoreApplication::instance()->installNativeEventFilter(this);
      }
    }
    // Asked after the events were selected, so that no change falls between.
    m_running = isRunningOn(connection);
  }
  [[nodiscard]] xcb_connection_t *connection() const { return m_connection; }
  // Without the extension the answer cannot be followed, and one the server
  // did not give is asked again: then it is asked each time.
  [[nodiscard]] std::optional<bool> running() {
    if (m_notifyType < 0) return isRunningOn(m_connection);
    if (!m_running) m_running = isRunningOn(m_connection);
    return m_running;
  }

  bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != m_notifyType) return false;
    const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
    if (notify->selection == m_selection) m_running = notify->owner != XCB_NONE;
    return false;
  }

private:
  xcb_connection_t *m_connection;
  xcb_atom_t m_selection = XCB_ATOM_NONE;
  int m_notifyType = -1;
  std::optional<bool> m_running;
};

}  // namespace

bool isRunning(OffX11 assumption) {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return assumption == OffX11::assumeRunning;
  static QPointer<Watch> watch;
  if (!watch || watch->connection() != x11->connection()) {
    delete watch.data();
    watch = new Watch(x11->connection(), qGuiApp);
  }
  return watch->running().value_or(false);
}

std::optional<bool> isRunningOn(xcb_connection_t *connection) {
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
