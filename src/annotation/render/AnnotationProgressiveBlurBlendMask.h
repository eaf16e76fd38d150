#pragma once

#include <QImage>
#include <QRectF>

class QPainter;
struct AnnotationProgressiveBlurSettings;

// Where one of several stacked blur levels of the live scene shows: white
// (opaque) where level `level` of `levelCount` must show, clear where it
// must not. Level k ramps across the part k/N … (k+1)/N of the transition
// band beyond the sharp focus area, so the stacked levels blur more and more
// away from the focus.
// Thread-safety: stateless; any thread.
namespace AnnotationProgressiveBlurBlendMask {

// Fills `rect` of the painter (the mask's frame) with the mask.
void paint(QPainter &painter, const QRectF &rect, const AnnotationProgressiveBlurSettings &settings, int level,
           int levelCount);

// The mask as a premultiplied ARGB32 image of `size`, for DestinationIn.
[[nodiscard]] QImage image(const QSize &size, const AnnotationProgressiveBlurSettings &settings, int level,
                           int levelCount);

}  // namespace AnnotationProgressiveBlurBlendMask
