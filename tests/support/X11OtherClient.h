#pragma once

// A second client of the test X server, for tests that need a key grab held
// by another program. Header-only; binaries that include it link xcb.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace testsupport {

class X11OtherClient {
public:
  X11OtherClient() : m_connection(xcb_connect(nullptr, nullptr)) {
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
  }
  ~X11OtherClient() { xcb_disconnect(m_connection); }
  X11OtherClient(const X11OtherClient &) = delete;
  X11OtherClient &operator=(const X11OtherClient &) = delete;

  // True when the server granted a passive grab of the key that gives
  // `keysym` with exactly `modifiers` (X modifier masks).
  bool grab(xcb_keysym_t keysym, uint16_t modifiers) {
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(m_connection, xcb_grab_key_checked(m_connection, 0, m_root, modifiers, keycodeOf(keysym),
                                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
        &std::free);
    return !error;
  }

  // The first key that gives `keysym` at any level; 0 when none does.
  xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(m_connection,
                                       xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)),
                                       nullptr),
        &std::free);
    if (!reply) return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    for (int i = 0; i < count * reply->keysyms_per_keycode; ++i)
      if (keysyms[i] == keysym) return xcb_keycode_t(setup->min_keycode + i / reply->keysyms_per_keycode);
    return 0;
  }

private:
  xcb_connection_t *m_connection;
  xcb_window_t m_root;
};

}  // namespace testsupport
