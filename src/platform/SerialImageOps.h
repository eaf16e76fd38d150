#pragma once

#include <QImage>

#include <functional>

class QPainter;

// Qt 6.4 splits a large image's conversion, smooth scale or fill across its
// global pool and waits for the parts, unless the caller is a thread of that
// pool. Each part is handed over under the pool's lock: a lowered worker
// takes it at its own priority and, while other work keeps the processors,
// holds it; the GUI thread's paints, which hand their fills to the same pool,
// then wait behind it (57 ms seen). On a lowered thread these do the work on
// the caller alone, in parts too small for Qt to split; on any other thread
// they are Qt's own calls. Any thread.
namespace SerialImageOps {

// image.convertToFormat(format), with the same pixels and metadata.
QImage converted(const QImage &image, QImage::Format format);

// image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation). On a
// lowered thread a reduction averages the area each pixel covers, and an
// enlargement interpolates, as Qt's does; the pixels may differ from Qt's by
// a level or two.
QImage smoothlyScaled(const QImage &image, const QSize &size);

// Runs `draw` on a painter over `target`. On a lowered thread it runs once
// per band of rows, on a painter moved to that band: it must draw the same
// whatever the clip, and add to the painter's transform, never replace it.
void paint(QImage &target, const std::function<void(QPainter &)> &draw);

}  // namespace SerialImageOps
