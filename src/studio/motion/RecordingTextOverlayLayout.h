#pragma once

#include "studio/motion/RecordingTextOverlay.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <vector>

// The measured layout of a text overlay on one canvas, and its split into
// the pieces that animate by themselves. Layouts are cached per overlay
// value and canvas size, so drawing a frame does not measure again.
namespace RecordingTextOverlayLayout {

// One piece of text that animates by itself.
struct Unit {
  QString text;
  // Left edge on the canvas.
  double x = 0;
  double width = 0;
  int line = 0;
  int word = 0;
};

struct Metrics {
  // For measuring on one thread; drawing, which may run on several, makes its own.
  QFont font;
  double fontSize = 1;
  QStringList lines;
  std::vector<double> lineWidths;
  double lineHeight = 1.2;
  double top = 0;
  QPointF center;
  // The text block with its padding: the background box and the editing frame.
  QRectF rect;
  std::vector<Unit> units;
  // Words over all lines; the word index of the last unit plus one.
  int wordCount = 0;
  // From a line's centre down to its baseline: half of ascent minus descent.
  double baselineShift = 0;
};

// A text set in a font as the measuring did, ready to draw.
struct ShapedText {
  QList<QGlyphRun> runs;
  // From the top of the runs to their baseline.
  double ascent = 0;
};

// The font of a family at a size in canvas pixels; families without a
// bundled face fall back to the sans face.
[[nodiscard]] QFont font(RecordingTextFont family, double pixelSize, bool isBold);

// Shared and immutable; cheap to ask again for the same overlay and canvas.
[[nodiscard]] std::shared_ptr<const Metrics> measure(const RecordingTextOverlay &overlay, QSizeF canvasSize);

[[nodiscard]] ShapedText shaped(const QString &text, const QFont &font);

// How many layouts were measured (not taken from the cache) in this process.
[[nodiscard]] std::uint64_t measuredCount();

}  // namespace RecordingTextOverlayLayout
