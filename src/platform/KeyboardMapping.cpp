#include "KeyboardMapping.h"

#include "platform/XcbConnection.h"

#include <xcb/xcb.h>

#include <algorithm>

std::optional<KeyboardMapping> KeyboardMapping::read(xcb_connection_t *connection) {
  const xcb_setup_t *setup = xcb_get_setup(connection);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  XcbReply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(count)), nullptr));
  if (!reply) return std::nullopt;
  KeyboardMapping mapping;
  mapping.m_minKeycode = setup->min_keycode;
  mapping.m_perKeycode = reply->keysyms_per_keycode;
  const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
  mapping.m_keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
  return mapping;
}

quint32 KeyboardMapping::keysym(int keycode, int column) const {
  if (keycode < m_minKeycode || column < 0 || column >= m_perKeycode) return XCB_NO_SYMBOL;
  const size_t index = size_t(keycode - m_minKeycode) * size_t(m_perKeycode) + size_t(column);
  return index < m_keysyms.size() ? m_keysyms[index] : quint32(XCB_NO_SYMBOL);
}

std::vector<quint8> KeyboardMapping::keycodesFor(quint32 keysym) const {
  std::vector<quint8> result;
  if (m_perKeycode == 0) return result;
  const size_t keys = m_keysyms.size() / size_t(m_perKeycode);
  for (size_t key = 0; key < keys; ++key) {
    const int keycode = m_minKeycode + int(key);
    for (int column = 0; column < std::min(m_perKeycode, 2); ++column)
      if (this->keysym(keycode, column) == keysym) {
        result.push_back(quint8(keycode));
        break;
      }
  }
  return result;
}

bool KeyboardMapping::keyGives(int keycode, std::initializer_list<quint32> keysyms) const {
  for (int column = 0; column < m_perKeycode; ++column)
    if (std::find(keysyms.begin(), keysyms.end(), keysym(keycode, column)) != keysyms.end()) return true;
  return false;
}
