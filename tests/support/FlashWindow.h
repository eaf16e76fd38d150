#pragma once

// A window of a second X client that turns red at an instant the caller picks,
// from any thread, without a turn of the GUI thread. Header-only; binaries
// that include it link xcb.

#include <QRect>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace testsupport {

// Black below a strip along its top that keeps changing shade, so that a
// screen stream finds damage and sends a frame at each of its ticks: the
// frame before the first red one bounds when the flash happened.
class FlashWindow {
public:
  static constexpr uint32_t kRed = 0xff0000;
  static constexpr int kStripHeight = 8;

  explicit FlashWindow(const QRect &geometry) : m_size(geometry.size()), m_connection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(m_connection)) return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    const uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(geometry.x()),
                      int16_t(geometry.y()), uint16_t(geometry.width()), uint16_t(geometry.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                      values);
    m_strip = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_strip, m_window, 0, nullptr);
    m_body = xcb_generate_id(m_connection);
    const uint32_t red[] = {kRed};
    xcb_create_gc(m_connection, m_body, m_window, XCB_GC_FOREGROUND, red);
    xcb_map_window(m_connection, m_window);
    sync();
    m_animation = std::thread([this] { animate(); });
  }
  ~FlashWindow() {
    m_stop = true;
    if (m_animation.joinable()) m_animation.join();
    xcb_disconnect(m_connection);
  }
  FlashWindow(const FlashWindow &) = delete;
  FlashWindow &operator=(const FlashWindow &) = delete;

  [[nodiscard]] bool shown() const { return m_animation.joinable(); }

  // Paints all below the strip red and returns once the server has done it.
  void flash() {
    const uint32_t red[] = {kRed};
    xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXEL, red);
    const xcb_rectangle_t body{0, kStripHeight, uint16_t(m_size.width()), uint16_t(m_size.height() - kStripHeight)};
    xcb_poly_fill_rectangle(m_connection, m_window, m_body, 1, &body);
    sync();
  }

private:
  void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

  void animate() {
    for (uint32_t shade = 0; !m_stop; shade = (shade + 1) % 64) {
      const uint32_t grey[] = {0x101010u * (1 + shade % 8)};
      xcb_change_gc(m_connection, m_strip, XCB_GC_FOREGROUND, grey);
      const xcb_rectangle_t strip{0, 0, uint16_t(m_size.width()), kStripHeight};
      xcb_poly_fill_rectangle(m_connection, m_window, m_strip, 1, &strip);
      xcb_flush(m_connection);
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
  }

  QSize m_size;
  xcb_connection_t *m_connection;
  xcb_window_t m_window = 0;
  xcb_gcontext_t m_strip = 0;
  xcb_gcontext_t m_body = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_animation;
};

}  // namespace testsupport
