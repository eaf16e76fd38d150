#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <optional>
#include <vector>

struct xcb_connection_t;

// The X server's keysyms for every key code, as read at one moment: the
// columns of a key are its shift levels and groups in the server's order
// (0 unshifted, 1 shifted, ...).
class KeyboardMapping final {
public:
  // Nothing when the server does not answer.
  [[nodiscard]] static std::optional<KeyboardMapping> read(xcb_connection_t *connection);

  // The keysym in a column of a key; 0 (no symbol) outside the mapping.
  [[nodiscard]] quint32 keysym(int keycode, int column = 0) const;
  // The keys that give the keysym on the first or second level of their first group.
  [[nodiscard]] std::vector<quint8> keycodesFor(quint32 keysym) const;
  // Whether any column of the key holds one of the keysyms.
  [[nodiscard]] bool keyGives(int keycode, std::initializer_list<quint32> keysyms) const;

private:
  int m_minKeycode = 0;
  int m_perKeycode = 0;
  std::vector<quint32> m_keysyms;
};
