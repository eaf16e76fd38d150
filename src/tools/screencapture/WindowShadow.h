#pragma once

#include <QImage>
#include <QMargins>

// The soft drop shadow a window capture carries unless asked to leave it out
// (X11 frames have none of their own): the window over a blurred dark copy of
// its outline, on a transparent canvas.
namespace WindowShadow {

// Where the window sits inside the shadowed image.
[[nodiscard]] QMargins margins();
// ARGB32, `window` grown by margins(); the window's own pixels are unchanged.
[[nodiscard]] QImage withShadow(const QImage &window);

}  // namespace WindowShadow
