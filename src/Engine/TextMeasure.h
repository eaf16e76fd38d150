#pragma once

#include <QFont>
#include <QPainterPath>
#include <QSizeF>
#include <Qt>

#include <optional>

namespace Engine {

struct TextProps;

// The one place that turns a text style into a font, a box size and a glyph
// outline. Sizes are page units: a text is laid out on a 72-dpi device, so a
// font's point size equals its size in page pixels. Results are memoised per
// style value behind one process-wide lock, so it may be called from any thread.
namespace TextMeasure {

struct ParagraphStyle {
  Qt::Alignment alignment = Qt::AlignLeft;
  double lineHeight = 0;  // every line is exactly this high: 1.35 × max(fontSize, 1)
  bool wraps = false;     // word wrapping; auto-sized text never wraps
};

// The font of a text shape at max(1, fontSize) points in its family and
// weight, italic when asked. The optical size is accepted for the callers'
// sake; the bundled static fonts have no optical-size axis.
[[nodiscard]] QFont font(const TextProps &props, std::optional<double> opticalSize = std::nullopt);
[[nodiscard]] ParagraphStyle paragraphStyle(const TextProps &props);
// The width the text is laid out in: max(floor(w), 16), or for auto-sized
// text the unwrapped width rounded up plus 1, at least 16.
[[nodiscard]] double containerWidth(const TextProps &props);
// The box size: the container width by the laid-out height, never less than one line.
[[nodiscard]] QSizeF measure(const TextProps &props);
// The glyph outlines (and underlines) in box coordinates, y down.
[[nodiscard]] QPainterPath glyphPath(const TextProps &props);

}  // namespace TextMeasure
}  // namespace Engine
