#pragma once

#include <optional>

struct xcb_connection_t;

// Whether a compositing manager runs on the display the application shows its
// windows on (Qt's own X connection), followed through the server's
// selection events after the first question. GUI thread only.
namespace Compositor {

// Off X11 there is no selection to ask. The offscreen platform of the tests
// blends nothing, while a Wayland session always composites; each caller
// says which it assumes.
enum class OffX11 { assumeNone, assumeRunning };

[[nodiscard]] bool isRunning(OffX11 assumption = OffX11::assumeNone);

// The same asked on a connection of one's own, for screen 0: none when the
// server did not answer, and the caller says what that means. Any thread
// that owns `connection`.
[[nodiscard]] std::optional<bool> isRunningOn(xcb_connection_t *connection);

}  // namespace Compositor
