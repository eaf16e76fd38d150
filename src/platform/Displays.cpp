#include "Displays.h"

#include "platform/XcbConnection.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace {

std::optional<std::pair<int, int>> randrVersion(xcb_connection_t *connection) {
  const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_randr_id);
  if (!extension || !extension->present) return std::nullopt;
  XcbReply<xcb_randr_query_version_reply_t> version(
      xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
  if (!version) return std::nullopt;
  return std::pair<int, int>(int(version->major_version), int(version->minor_version));
}

QList<DisplayInfo> monitors(XcbConnection &x) {
  QList<DisplayInfo> displays;
  XcbReply<xcb_randr_get_monitors_reply_t> reply(
      xcb_randr_get_monitors_reply(x.get(), xcb_randr_get_monitors(x.get(), x.root(), 1), nullptr));
  if (!reply) return displays;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
    const xcb_randr_monitor_info_t *monitor = it.data;
    if (monitor->width == 0 || monitor->height == 0) continue;
    displays.append({monitor->name, x.atomName(monitor->name),
                     QRect(monitor->x, monitor->y, monitor->width, monitor->height), monitor->primary != 0});
  }
  return displays;
}

QList<DisplayInfo> outputs(XcbConnection &x) {
  QList<DisplayInfo> displays;
  xcb_connection_t *c = x.get();
  XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(xcb_randr_get_screen_resources_current_reply(
      c, xcb_randr_get_screen_resources_current(c, x.root()), nullptr));
  if (!resources) return displays;
  XcbReply<xcb_randr_get_output_primary_reply_t> primary(
      xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, x.root()), nullptr));
  const xcb_randr_output_t *ids = xcb_randr_get_screen_resources_current_outputs(resources.get());
  const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
  for (int i = 0; i < count; ++i) {
    XcbReply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
        c, xcb_randr_get_output_info(c, ids[i], resources->config_timestamp), nullptr));
    if (!output || output->crtc == XCB_NONE) continue;
    XcbReply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
        c, xcb_randr_get_crtc_info(c, output->crtc, resources->config_timestamp), nullptr));
    if (!crtc || crtc->width == 0 || crtc->height == 0) continue;
    const QByteArray name(reinterpret_cast<const char *>(xcb_randr_get_output_info_name(output.get())),
                          xcb_randr_get_output_info_name_length(output.get()));
    displays.append({x.atom(name), QString::fromUtf8(name), QRect(crtc->x, crtc->y, crtc->width, crtc->height),
                     primary && primary->output == ids[i]});
  }
  return displays;
}

// The calling thread's connection, kept, with the server's RandR version:
// the list is asked for several times at every capture and shelf placement,
// and each round trip waits for the X server. Opened again when the server
// closed it or the process was pointed at another display.
struct KeptConnection {
  std::unique_ptr<XcbConnection> x;
  QByteArray display;
  std::optional<std::pair<int, int>> randr;
};

KeptConnection *keptConnection() {
  thread_local KeptConnection kept;
  const QByteArray display = qgetenv("DISPLAY");
  if (!kept.x || !kept.x->isValid() || xcb_connection_has_error(kept.x->get()) || display != kept.display) {
    kept.x = std::make_unique<XcbConnection>();
    kept.display = display;
    kept.randr = kept.x->isValid() ? randrVersion(kept.x->get()) : std::nullopt;
  }
  return kept.x->isValid() ? &kept : nullptr;
}

}  // namespace

namespace Displays {

QList<DisplayInfo> list() {
  KeptConnection *kept = keptConnection();
  if (!kept) return {};
  XcbConnection &x = *kept->x;
  QList<DisplayInfo> displays;
  if (kept->randr) displays = *kept->randr >= std::pair(1, 5) ? monitors(x) : outputs(x);
  if (displays.isEmpty()) displays.append({x.atom("root"), QStringLiteral("root"), x.rootBounds(), true});
  return primaryFirst(std::move(displays));
}

std::optional<DisplayInfo> find(quint32 id) {
  const QList<DisplayInfo> displays = list();
  const auto found = std::find_if(displays.cbegin(), displays.cend(), [id](const DisplayInfo &d) { return d.id == id; });
  if (found == displays.cend()) return std::nullopt;
  return *found;
}

QList<DisplayInfo> primaryFirst(QList<DisplayInfo> displays) {
  std::stable_partition(displays.begin(), displays.end(), [](const DisplayInfo &d) { return d.primary; });
  return displays;
}

}  // namespace Displays
