#include "HeldInput.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace testsupport {

std::string releaseHeldInput() {
  if (!std::getenv("DISPLAY")) return {};
  xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> closer(connection, xcb_disconnect);
  if (xcb_connection_has_error(connection)) return {};
  std::string held;
  const std::unique_ptr<xcb_query_keymap_reply_t, void (*)(void *)> keymap(
      xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr), std::free);
  if (keymap)
    for (int code = 8; code < 256; ++code)
      if (keymap->keys[code / 8] & (1 << (code % 8))) {
        held += " key " + std::to_string(code);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, xcb_keycode_t(code), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const std::unique_ptr<xcb_query_pointer_reply_t, void (*)(void *)> pointer(
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr), std::free);
  if (pointer)
    for (int button = 1; button <= 5; ++button)
      if (pointer->mask & (XCB_BUTTON_MASK_1 << (button - 1))) {
        held += " button " + std::to_string(button);
        xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, xcb_button_t(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
      }
  xcb_flush(connection);
  return held;
}

}  // namespace testsupport
