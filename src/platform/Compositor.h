#pragma once

// Whether a compositing manager runs on the display the application shows its
// windows on (Qt's own X connection). GUI thread only.
namespace Compositor {

// Off X11 there is no selection to ask. The offscreen platform of the tests
// blends nothing, while a Wayland session always composites; each caller
// says which it assumes.
enum class OffX11 { assumeNone, assumeRunning };

[[nodiscard]] bool isRunning(OffX11 assumption = OffX11::assumeNone);

}  // namespace Compositor
