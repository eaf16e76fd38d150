#pragma once

// Test helpers that talk to the X server directly: plain windows with known
// colours, class, title and process, pointer and key input through xdotool,
// and virtual RandR monitors. Header-only so that every x11 test binary can
// use it.

#include "support/TestEnvironment.h"
#include "platform/WindowList.h"
#include "platform/XcbConnection.h"

#include <QProcess>
#include <QRect>
#include <QStringList>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace x11test {

// Runs xdotool with the arguments; true when it exited with status 0.
inline bool xdotool(const QStringList &arguments) {
  return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Lets the X server and the window manager catch up by pumping Qt events.
inline void settle(int milliseconds = 150) {
  testsupport::waitUntil([] { return false; }, milliseconds);
}

struct WindowOptions {
  QRect geometry{100, 100, 300, 200};
  quint32 background = 0xff0000;  // 0xRRGGBB
  // Child windows painted in a colour of their own, in window coordinates.
  std::vector<std::pair<QRect, quint32>> patches;
  QByteArray instanceName = "glimmora-test";
  QByteArray className = "GlimmoraTest";
  QByteArray title = "Glimmora test window";
  std::optional<quint32> pid;
  QByteArray windowType;  // e.g. "_NET_WM_WINDOW_TYPE_DOCK"
  // Unmanaged: placed exactly where asked, no frame, above managed windows.
  bool overrideRedirect = false;
};

// A top-level window on a connection of its own; destroyed with the object.
class TestWindow {
public:
  explicit TestWindow(WindowOptions options) : m_options(std::move(options)) {
    xcb_connection_t *c = m_x.get();
    m_id = xcb_generate_id(c);
    const quint32 values[] = {m_options.background, m_options.overrideRedirect ? 1u : 0u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_id, m_x.root(), qint16(m_options.geometry.x()),
                      qint16(m_options.geometry.y()), quint16(m_options.geometry.width()),
                      quint16(m_options.geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    for (const auto &[rect, colour] : m_options.patches) {
      const xcb_window_t child = xcb_generate_id(c);
      xcb_create_window(c, XCB_COPY_FROM_PARENT, child, m_id, qint16(rect.x()), qint16(rect.y()),
                        quint16(rect.width()), quint16(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &colour);
    }
    xcb_map_subwindows(c, m_id);
    const QByteArray wmClass = m_options.instanceName + '\0' + m_options.className + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        quint32(wmClass.size()), wmClass.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_id, m_x.atom("_NET_WM_NAME"), m_x.atom("UTF8_STRING"), 8,
                        quint32(m_options.title.size()), m_options.title.constData());
    if (m_options.pid) {
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_id, m_x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                          &*m_options.pid);
    }
    if (!m_options.windowType.isEmpty()) {
      const quint32 type = m_x.atom(m_options.windowType);
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_id, m_x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                          &type);
    }
    // Ask the window manager for the exact position (USPosition | USSize).
    quint32 hints[18] = {};
    hints[0] = 1 | 2;
    hints[1] = quint32(m_options.geometry.x());
    hints[2] = quint32(m_options.geometry.y());
    hints[3] = quint32(m_options.geometry.width());
    hints[4] = quint32(m_options.geometry.height());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    m_x.sync();
  }

  ~TestWindow() {
    xcb_destroy_window(m_x.get(), m_id);
    m_x.sync();
  }

  TestWindow(const TestWindow &) = delete;
  TestWindow &operator=(const TestWindow &) = delete;

  [[nodiscard]] quint32 id() const { return m_id; }
  [[nodiscard]] XcbConnection &connection() { return m_x; }

  // Maps the window and waits until it is on screen: listed by the window
  // manager (managed windows) or viewable (override-redirect ones).
  bool show() {
    xcb_map_window(m_x.get(), m_id);
    m_x.sync();
    const bool shown = testsupport::waitUntil([this] {
      if (m_options.overrideRedirect) return m_x.isViewable(m_id);
      return listed().has_value();
    });
    settle();
    return shown;
  }

  void hide() {
    xcb_unmap_window(m_x.get(), m_id);
    m_x.sync();
    settle();
  }

  // The window as the window list reports it.
  [[nodiscard]] std::optional<WindowList::Window> listed() const {
    for (const WindowList::Window &window : WindowList::onScreenWindows()) {
      if (window.id == m_id) return window;
    }
    return std::nullopt;
  }

  // The client area in root coordinates.
  [[nodiscard]] QRect clientGeometry() const { return m_x.rootGeometry(m_id).value_or(QRect()); }

  // Asks the window manager to make this the active window and raise it.
  bool activate() {
    sendToRoot(m_x.atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0, 0, 0});
    return testsupport::waitUntil([this] { return WindowList::activeWindow() == m_id; });
  }

  // Asks for the window to go on top without taking the focus.
  void raise() {
    const quint32 above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_x.get(), m_id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    m_x.sync();
    settle();
  }

  // Asks the window manager to minimise the window (ICCCM IconicState).
  void minimise() {
    sendToRoot(m_x.atom("WM_CHANGE_STATE"), {3, 0, 0, 0, 0});
    settle(300);
  }

private:
  void sendToRoot(quint32 type, std::array<quint32, 5> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = m_id;
    event.type = type;
    for (size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
    xcb_send_event(m_x.get(), 0, m_x.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    m_x.sync();
  }

  WindowOptions m_options;
  XcbConnection m_x;
  quint32 m_id = 0;
};

// Virtual RandR monitors for the life of the object; the server's own monitor
// comes back when they are deleted.
class ScopedMonitors {
public:
  struct Monitor {
    QByteArray name;
    QRect bounds;
    bool primary = false;
    // Takes over the first RandR output, so that the server's own monitor goes.
    bool takesOutput = false;
  };

  explicit ScopedMonitors(const std::vector<Monitor> &monitors) {
    xcb_connection_t *c = m_x.get();
    std::free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    const quint32 output = firstOutput();
    for (const Monitor &monitor : monitors) {
      xcb_randr_monitor_info_t info{};
      info.name = m_x.atom(monitor.name);
      info.primary = monitor.primary;
      info.x = qint16(monitor.bounds.x());
      info.y = qint16(monitor.bounds.y());
      info.width = quint16(monitor.bounds.width());
      info.height = quint16(monitor.bounds.height());
      info.width_in_millimeters = info.width / 4;
      info.height_in_millimeters = info.height / 4;
      std::vector<quint32> outputs;
      if (monitor.takesOutput && output) outputs.push_back(output);
      if (setMonitor(info, outputs)) m_names.push_back(info.name);
    }
    m_x.sync();
  }

  ~ScopedMonitors() {
    for (const quint32 name : m_names) xcb_randr_delete_monitor(m_x.get(), m_x.root(), name);
    m_x.sync();
  }

  [[nodiscard]] bool allSet(size_t count) const { return m_names.size() == count; }

private:
  quint32 firstOutput() {
    xcb_connection_t *c = m_x.get();
    auto *resources = xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, m_x.root()), nullptr);
    if (!resources) return 0;
    const quint32 output = xcb_randr_get_screen_resources_current_outputs_length(resources) > 0
                               ? xcb_randr_get_screen_resources_current_outputs(resources)[0]
                               : 0;
    std::free(resources);
    return output;
  }

  // Sent by hand: libxcb's own SetMonitor request is sized wrongly and makes
  // the server drop the connection.
  bool setMonitor(xcb_randr_monitor_info_t info, std::vector<quint32> outputs) {
    static const xcb_protocol_request_t request = {3, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    struct {
      quint8 major = 0;
      quint8 minor = 0;
      quint16 length = 0;
      quint32 window = 0;
    } header;
    header.window = m_x.root();
    info.nOutput = quint16(outputs.size());
    iovec parts[5];
    parts[2].iov_base = &header;
    parts[2].iov_len = sizeof header;
    parts[3].iov_base = &info;
    parts[3].iov_len = sizeof info;
    parts[4].iov_base = outputs.data();
    parts[4].iov_len = outputs.size() * sizeof(quint32);
    const xcb_void_cookie_t cookie{xcb_send_request(m_x.get(), XCB_REQUEST_CHECKED, parts + 2, &request)};
    xcb_generic_error_t *error = xcb_request_check(m_x.get(), cookie);
    const bool accepted = error == nullptr;
    std::free(error);
    return accepted;
  }

  XcbConnection m_x;
  std::vector<quint32> m_names;
};

}  // namespace x11test
