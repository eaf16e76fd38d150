#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

namespace render {

// Writes into `into` the part of `source` scaled to `scaledSize` whose
// top-left pixel lies at `offset` in `into`: a Lanczos filter of eight taps
// at the source's spacing, as StudioRenderOps::lanczos has it when it needs
// no area shrink first, in fixed point. Only the pixels `into` shows are
// worked out (a bubble shows a third of its camera picture's width less);
// the rest of `into` is made transparent. Both images are premultiplied
// ARGB32. False, `into` untouched, when the picture shrinks to a quarter or
// less either way (StudioRenderOps::lanczos shrinks by area first there) or
// the sizes are unusable.
// Thread-safety: any thread; the caller owns both images.
[[nodiscard]] bool studioLanczosInto(const QImage &source, QSize scaledSize, QPoint offset, QImage &into);

}  // namespace render
