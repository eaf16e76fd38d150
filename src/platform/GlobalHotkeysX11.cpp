#include "GlobalHotkeysX11.h"

#include "platform/KeyboardMapping.h"
#include "platform/XcbConnection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace {

xcb_connection_t *qtConnection() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Which of Mod1 to Mod5 carry Alt, Super (Qt's Meta) and Num Lock on this server.
struct ModifierMasks {
  uint16_t alt = XCB_MOD_MASK_1;
  uint16_t meta = XCB_MOD_MASK_4;
  uint16_t numLock = XCB_MOD_MASK_2;

  static ModifierMasks read(xcb_connection_t *connection, const KeyboardMapping &mapping) {
    ModifierMasks masks;
    XcbReply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply) return masks;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    // Shift, Lock and Control (indices 0 to 2) are fixed; Mod1 to Mod5 follow.
    for (int modifier = 3; modifier < 8; ++modifier) {
      const auto mask = uint16_t(1u << modifier);
      for (int i = 0; i < perModifier; ++i) {
        const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
        if (keycode == 0) continue;
        if (mapping.keyGives(keycode, {XK_Num_Lock})) masks.numLock = mask;
        if (mapping.keyGives(keycode, {XK_Alt_L, XK_Alt_R})) masks.alt = mask;
        if (mapping.keyGives(keycode, {XK_Super_L, XK_Super_R})) masks.meta = mask;
      }
    }
    return masks;
  }
};

using Combination = std::pair<xcb_keycode_t, uint16_t>;

// Every combination grabbed by this process: the server would let one client
// grab a combination twice, silently.
std::set<Combination> &heldCombinations() {
  static std::set<Combination> held;
  return held;
}

}  // namespace

struct GlobalHotkeysX11::Private final : QAbstractNativeEventFilter {
  struct Grab {
    std::vector<xcb_keycode_t> keycodes;
    uint16_t modifiers = 0;
    quint32 id = 0;
  };

  explicit Private(GlobalHotkeysX11 *owner) : q(owner) {}

  bool connect() {
    if (connection) return true;
    connection = qtConnection();
    if (!connection) return false;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
      roots.push_back(it.data->root);
    return true;
  }

  [[nodiscard]] uint16_t xModifiers(Qt::KeyboardModifiers modifiers) const {
    uint16_t result = 0;
    if (modifiers & Qt::ShiftModifier) result |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier) result |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier) result |= masks.alt;
    if (modifiers & Qt::MetaModifier) result |= masks.meta;
    return result;
  }

  // The combination with Caps Lock and Num Lock in each state.
  [[nodiscard]] std::array<uint16_t, 4> lockVariants(uint16_t modifiers) const {
    return {modifiers, uint16_t(modifiers | XCB_MOD_MASK_LOCK), uint16_t(modifiers | masks.numLock),
            uint16_t(modifiers | XCB_MOD_MASK_LOCK | masks.numLock)};
  }

  void ungrab(xcb_keycode_t keycode, uint16_t modifiers) {
    for (xcb_window_t root : roots)
      for (uint16_t variant : lockVariants(modifiers)) xcb_ungrab_key(connection, keycode, root, variant);
    heldCombinations().erase({keycode, modifiers});
  }

  bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
    if (std::find(roots.begin(), roots.end(), press->event) == roots.end()) return false;
    const auto state = uint16_t(press->state & 0xff & ~(XCB_MOD_MASK_LOCK | masks.numLock));
    for (const auto &[handle, grab] : grabs) {
      if (grab.modifiers != state) continue;
      if (std::find(grab.keycodes.begin(), grab.keycodes.end(), press->detail) == grab.keycodes.end()) continue;
      const quint32 id = grab.id;
      QMetaObject::invokeMethod(
          q, [owner = q, id] { Q_EMIT owner->pressed(id); }, Qt::QueuedConnection);
      return true;
    }
    return false;
  }

  GlobalHotkeysX11 *q;
  xcb_connection_t *connection = nullptr;
  std::vector<xcb_window_t> roots;
  ModifierMasks masks;
  bool masksRead = false;
  bool installed = false;
  std::map<Handle, Grab> grabs;
  Handle nextHandle = 1;
};

GlobalHotkeysX11::GlobalHotkeysX11() : d(std::make_unique<Private>(this)) {}

GlobalHotkeysX11::~GlobalHotkeysX11() {
  while (!d->grabs.empty()) release(d->grabs.begin()->first);
  uninstall();
}

int GlobalHotkeysX11::install() {
  if (d->installed) return 0;
  if (!d->connect()) return kNoDisplay;
  QCoreApplication::instance()->installNativeEventFilter(d.get());
  d->installed = true;
  return 0;
}

void GlobalHotkeysX11::uninstall() {
  if (!d->installed) return;
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(d.get());
  d->installed = false;
}

bool GlobalHotkeysX11::isInstalled() const { return d->installed; }

Result<GlobalHotkeys::Handle> GlobalHotkeysX11::grab(quint32 keysym, Qt::KeyboardModifiers modifiers, quint32 id) {
  if (!d->connect()) return refusal(kNoDisplay);
  const std::optional<KeyboardMapping> mapping = KeyboardMapping::read(d->connection);
  if (!mapping) return refusal(kNoDisplay);
  // Read once: the modifier keys are where the server put them at the first grab.
  if (!d->masksRead) {
    d->masks = ModifierMasks::read(d->connection, *mapping);
    d->masksRead = true;
  }
  const std::vector<xcb_keycode_t> keycodes = mapping->keycodesFor(keysym);
  if (keycodes.empty()) return refusal(kKeyNotOnKeyboard);
  const uint16_t xModifiers = d->xModifiers(modifiers);
  for (xcb_keycode_t keycode : keycodes)
    if (heldCombinations().count({keycode, xModifiers})) return refusal(kAccessDenied);

  struct Attempt {
    xcb_keycode_t keycode;
    xcb_window_t root;
    uint16_t modifiers;
    xcb_void_cookie_t cookie;
  };
  std::vector<Attempt> attempts;
  for (xcb_keycode_t keycode : keycodes)
    for (xcb_window_t root : d->roots)
      for (uint16_t variant : d->lockVariants(xModifiers))
        attempts.push_back({keycode, root, variant,
                            xcb_grab_key_checked(d->connection, 0, root, variant, keycode, XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC)});
  int refusedCode = 0;
  std::vector<const Attempt *> granted;
  for (const Attempt &attempt : attempts) {
    XcbReply<xcb_generic_error_t> error(xcb_request_check(d->connection, attempt.cookie));
    if (error) {
      if (refusedCode == 0) refusedCode = error->error_code;
    } else {
      granted.push_back(&attempt);
    }
  }
  if (refusedCode != 0) {
    for (const Attempt *attempt : granted)
      xcb_ungrab_key(d->connection, attempt->keycode, attempt->root, attempt->modifiers);
    xcb_flush(d->connection);
    return refusal(refusedCode);
  }
  for (xcb_keycode_t keycode : keycodes) heldCombinations().insert({keycode, xModifiers});
  const Handle handle = d->nextHandle++;
  d->grabs.emplace(handle, Private::Grab{keycodes, xModifiers, id});
  return handle;
}

void GlobalHotkeysX11::release(Handle handle) {
  const auto it = d->grabs.find(handle);
  if (it == d->grabs.end()) return;
  for (xcb_keycode_t keycode : it->second.keycodes) d->ungrab(keycode, it->second.modifiers);
  // A round trip: once this returns the server has let the keys go, so
  // another client (or another shortcut) can take them at once.
  XcbReply<xcb_get_input_focus_reply_t> done(
      xcb_get_input_focus_reply(d->connection, xcb_get_input_focus(d->connection), nullptr));
  d->grabs.erase(it);
}

std::optional<quint32> GlobalHotkeysX11::baseKeysym(quint32 nativeScanCode) {
  xcb_connection_t *connection = qtConnection();
  if (!connection) return std::nullopt;
  const xcb_setup_t *setup = xcb_get_setup(connection);
  if (nativeScanCode < setup->min_keycode || nativeScanCode > setup->max_keycode) return std::nullopt;
  XcbReply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, xcb_keycode_t(nativeScanCode), 1), nullptr));
  if (!reply || xcb_get_keyboard_mapping_keysyms_length(reply.get()) < 1) return std::nullopt;
  const xcb_keysym_t keysym = xcb_get_keyboard_mapping_keysyms(reply.get())[0];
  if (keysym == XCB_NO_SYMBOL) return std::nullopt;
  return keysym;
}
