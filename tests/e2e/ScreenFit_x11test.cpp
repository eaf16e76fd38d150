// Windows the application opens fit the screen they open on: a pinned
// capture of an extreme shape, and the welcome and settings windows, which
// open on the screen under the pointer when the display has two.
#include "GlimmoraProcess.h"

#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QImage>

#include <sys/uio.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace e2e;

namespace {

// The test X server's one screen split into two monitors, side by side, for
// as long as it lives (RandR 1.5 monitors, as a second display shows up).
class TwoMonitors {
public:
  TwoMonitors() {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    std::unique_ptr<xcb_randr_query_version_reply_t, decltype(&std::free)> version(
        xcb_randr_query_version_reply(m_connection, xcb_randr_query_version(m_connection, 1, 5), nullptr), &std::free);
    if (!version || (version->major_version == 1 && version->minor_version < 5)) return;
    std::unique_ptr<xcb_randr_get_screen_resources_current_reply_t, decltype(&std::free)> resources(
        xcb_randr_get_screen_resources_current_reply(
            m_connection, xcb_randr_get_screen_resources_current(m_connection, m_root), nullptr),
        &std::free);
    if (!resources || xcb_randr_get_screen_resources_current_outputs_length(resources.get()) < 1) return;
    const xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
    m_ready = setMonitor("GLIMMORA-LEFT", QRect(0, 0, 960, 1080), true, output) &&
              setMonitor("GLIMMORA-RIGHT", QRect(960, 0, 960, 1080), false, XCB_NONE);
  }
  ~TwoMonitors() {
    // Checked, so each removal is done before the connection goes: the X
    // server outlives this test and the tests after it expect one monitor.
    for (const xcb_atom_t name : m_names)
      std::free(xcb_request_check(m_connection, xcb_randr_delete_monitor_checked(m_connection, m_root, name)));
    xcb_disconnect(m_connection);
  }
  TwoMonitors(const TwoMonitors &) = delete;
  TwoMonitors &operator=(const TwoMonitors &) = delete;

  [[nodiscard]] bool ready() const { return m_ready; }

private:
  bool setMonitor(const char *name, QRect area, bool primary, xcb_randr_output_t output) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr),
        &std::free);
    if (!atom) return false;
    // The request carries the monitor and its outputs one after the other.
    std::vector<uint8_t> buffer(sizeof(xcb_randr_monitor_info_t) + sizeof(xcb_randr_output_t));
    auto *info = reinterpret_cast<xcb_randr_monitor_info_t *>(buffer.data());
    info->name = atom->atom;
    info->primary = primary;
    info->automatic = 0;
    info->nOutput = output == XCB_NONE ? 0 : 1;
    info->x = int16_t(area.x());
    info->y = int16_t(area.y());
    info->width = uint16_t(area.width());
    info->height = uint16_t(area.height());
    info->width_in_millimeters = uint32_t(area.width() / 4);
    info->height_in_millimeters = uint32_t(area.height() / 4);
    if (output != XCB_NONE) *reinterpret_cast<xcb_randr_output_t *>(info + 1) = output;
    // Sent by hand: libxcb-randr 1.15's own SetMonitor leaves the length of
    // its padding unset and sends garbage.
    xcb_randr_set_monitor_request_t request{};
    request.window = m_root;
    iovec parts[4]{};
    parts[2] = {&request, sizeof(request)};
    parts[3] = {info, sizeof(xcb_randr_monitor_info_t) + info->nOutput * sizeof(xcb_randr_output_t)};
    xcb_protocol_request_t protocol{2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    const xcb_void_cookie_t cookie{xcb_send_request(m_connection, XCB_REQUEST_CHECKED, parts + 2, &protocol)};
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(m_connection, cookie), &std::free);
    if (error) return false;
    m_names.push_back(atom->atom);
    return true;
  }

  xcb_connection_t *m_connection = nullptr;
  xcb_window_t m_root = XCB_NONE;
  std::vector<xcb_atom_t> m_names;
  bool m_ready = false;
};

// The minimum size a window asks of the window manager, from WM_NORMAL_HINTS.
std::optional<QSize> minimumSizeHint(const QString &window) {
  const QString hints = run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_NORMAL_HINTS")});
  static const QRegularExpression minimum(QStringLiteral("minimum size: (\\d+) by (\\d+)"));
  const QRegularExpressionMatch match = minimum.match(hints);
  if (!match.hasMatch()) return std::nullopt;
  return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

void dragArea(QPoint from, QPoint to) {
  xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()), QStringLiteral("mousedown"),
           QStringLiteral("1")});
  pause(100);
  xdotool({QStringLiteral("mousemove"), QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2)});
  pause(100);
  xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
  pause(100);
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool inside(const QRect &outer, const QRect &inner) { return outer.contains(inner); }

}  // namespace

TEST(ScreenFit, APinnedStripOfACaptureFitsItsWindowAndTheScreen) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": false,
                    "afterCapture.screenshot.showOverlay": false, "afterCapture.screenshot.pin": true})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall call = callIntent(QStringLiteral("TakeAreaScreenshot"));
  ASSERT_TRUE(waitForSelection());
  // A strip 40 points wide and 1000 high: eighty points wide would need 2000 high.
  dragArea(QPoint(300, 40), QPoint(340, 1040));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> reply = call;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  ASSERT_EQ(QImage(reply.value()).size(), QSize(40, 1000));

  ASSERT_TRUE(waitForWindow(QStringLiteral("Pinned Screenshot")));
  windowComesToRest(QStringLiteral("Pinned Screenshot"));
  screenshot(QStringLiteral("pinned-strip"));
  const QString pin = visibleWindows(QStringLiteral("Pinned Screenshot")).first();
  const QRect frame = windowGeometry(pin);
  const auto minimum = minimumSizeHint(pin);
  ASSERT_TRUE(minimum.has_value());
  EXPECT_TRUE(inside(QRect(0, 0, 1920, 1080), frame)) << frame.width() << "x" << frame.height() << "+" << frame.x()
                                                      << "+" << frame.y();
  EXPECT_EQ(frame.size(), QSize(22, 560)) << "the longer side brought to 560 points";
  EXPECT_LE(minimum->width(), frame.width());
  EXPECT_LE(minimum->height(), frame.height());
  EXPECT_EQ(app.terminate(), 0);
}

TEST(ScreenFit, WelcomeAndSettingsOpenWholeOnTheScreenUnderThePointer) {
  TwoMonitors monitors;
  if (!monitors.ready()) GTEST_SKIP() << "the test X server has no RandR 1.5 monitors";
  const QRect right(960, 0, 960, 1080);
  writeDefaults("{}");  // a first launch: the welcome opens
  xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("500")});
  {
    GlimmoraProcess app;
    ASSERT_TRUE(app.waitForService());
    ASSERT_TRUE(waitForWindow(QStringLiteral("Welcome to Glimmora")));
    windowComesToRest(QStringLiteral("Welcome to Glimmora"));
    screenshot(QStringLiteral("welcome-on-the-right-monitor"));
    const QRect welcome = windowGeometry(visibleWindows(QStringLiteral("Welcome to Glimmora")).first());
    EXPECT_TRUE(inside(right, welcome)) << welcome.x() << "," << welcome.y() << " " << welcome.width() << "x"
                                        << welcome.height();
    EXPECT_NEAR(welcome.center().x(), right.center().x(), 2);
    EXPECT_EQ(app.terminate(), 0);
  }

  writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false})");
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library")));
  const QString library = visibleWindows(QStringLiteral("Glimmora Library")).first();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("500")});
  pressInWindow(library, QStringLiteral("ctrl+comma"));
  ASSERT_TRUE(waitForWindow(QStringLiteral("Settings")));
  windowComesToRest(QStringLiteral("Settings"));
  screenshot(QStringLiteral("settings-on-the-right-monitor"));
  const QRect settings = windowGeometry(visibleWindows(QStringLiteral("Settings")).first());
  // 900 points wide on a 960-point monitor: whole, and centred on it.
  EXPECT_TRUE(inside(right, settings)) << settings.x() << "," << settings.y() << " " << settings.width() << "x"
                                       << settings.height();
  EXPECT_NEAR(settings.center().x(), right.center().x(), 2);

  // The test server has no camera: its "Allow" explains where to look, in
  // one help window however often it is clicked.
  xdotool({QStringLiteral("mousemove"), QString::number(settings.x() + 817), QString::number(settings.y() + 196)});
  pause(300);
  xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("--delay"),
           QStringLiteral("1"), QStringLiteral("1")});
  const bool helped = waitForWindow(QStringLiteral("I cannot use a camera"));
  pause(1000);
  screenshot(QStringLiteral("camera-help"));
  ASSERT_TRUE(helped) << settings.x() << "," << settings.y();
  EXPECT_EQ(visibleWindows(QStringLiteral("I cannot use a camera")).size(), 1);
  EXPECT_EQ(app.terminate(), 0);
}
