#include "InputMonitor.h"

#include "platform/XcbConnection.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <vector>

struct InputMonitor::Private {
  std::unique_ptr<XcbConnection> x;
  std::unique_ptr<QSocketNotifier> notifier;
  quint8 xinputOpcode = 0;
  // First-column keysym of each keycode from minKeycode on.
  std::vector<quint32> keysyms;
  int minKeycode = 0;

  void loadKeyboardMapping() {
    const xcb_setup_t *setup = xcb_get_setup(x->get());
    minKeycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    XcbReply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
        x->get(), xcb_get_keyboard_mapping(x->get(), setup->min_keycode, quint8(count)), nullptr));
    keysyms.clear();
    if (!reply || reply->keysyms_per_keycode == 0) return;
    const xcb_keysym_t *all = xcb_get_keyboard_mapping_keysyms(reply.get());
    for (int i = 0; i < count; ++i) keysyms.push_back(all[i * reply->keysyms_per_keycode]);
  }

  [[nodiscard]] quint32 keysym(quint32 keycode) const {
    const qsizetype index = qsizetype(keycode) - minKeycode;
    return index >= 0 && index < qsizetype(keysyms.size()) ? keysyms[size_t(index)] : 0;
  }
};

InputMonitor::InputMonitor(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

InputMonitor::~InputMonitor() = default;

bool InputMonitor::start() {
  if (isRunning()) return true;
  auto x = std::make_unique<XcbConnection>();
  if (!x->isValid()) return false;
  xcb_connection_t *c = x->get();
  const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_input_id);
  if (!extension || !extension->present) return false;
  // Announcing 2.2 is what makes the server send raw events during grabs.
  XcbReply<xcb_input_xi_query_version_reply_t> version(
      xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
  if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2))
    return false;

  struct {
    xcb_input_event_mask_t header;
    quint32 mask;
  } selection{};
  selection.header.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
  selection.header.mask_len = 1;
  selection.mask = XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
                   XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS;
  XcbReply<xcb_generic_error_t> error(
      xcb_request_check(c, xcb_input_xi_select_events_checked(c, x->root(), 1, &selection.header)));
  if (error) return false;

  d->xinputOpcode = extension->major_opcode;
  d->x = std::move(x);
  d->loadKeyboardMapping();
  d->notifier = std::make_unique<QSocketNotifier>(d->x->fileDescriptor(), QSocketNotifier::Read);
  connect(d->notifier.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
  // Events may already wait in the connection's buffer.
  readEvents();
  return true;
}

void InputMonitor::stop() {
  d->notifier.reset();
  d->x.reset();
}

bool InputMonitor::isRunning() const { return d->x != nullptr; }

void InputMonitor::readEvents() {
  // A handler may stop the monitor (deleting it must go through deleteLater),
  // so the connection is looked up afresh for every event.
  while (d->x) {
    xcb_connection_t *c = d->x->get();
    if (xcb_connection_has_error(c)) {
      stop();
      return;
    }
    XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(c));
    if (!event) return;
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC) continue;
    const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event.get());
    if (generic->extension != d->xinputOpcode) continue;
    const auto *raw = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event.get());
    switch (generic->event_type) {
      case XCB_INPUT_RAW_BUTTON_PRESS:
      case XCB_INPUT_RAW_BUTTON_RELEASE: {
        const QPoint position = d->x->pointerPosition().value_or(QPoint());
        if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS)
          Q_EMIT buttonPressed(int(raw->detail), position);
        else
          Q_EMIT buttonReleased(int(raw->detail), position);
        break;
      }
      case XCB_INPUT_RAW_KEY_PRESS:
        Q_EMIT keyPressed(d->keysym(raw->detail));
        break;
      default:
        break;
    }
  }
}
