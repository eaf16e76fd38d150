#pragma once

// Whether a compositing manager runs on the display the application shows its
// windows on (Qt's own X connection). False on other platforms, such as the
// offscreen one of the tests. GUI thread only.
namespace Compositor {

[[nodiscard]] bool isRunning();

}  // namespace Compositor
