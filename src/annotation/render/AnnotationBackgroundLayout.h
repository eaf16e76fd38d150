#pragma once

#include <QRectF>
#include <QSizeF>

struct AnnotationBackgroundSettings;

// Where a composed screenshot's parts lie on its canvas, in content pixels,
// origin top left, y down. The canvas, the file renderer and the preview
// renderer all lay out through this value, so that they agree.
struct AnnotationBackgroundDisplayLayout {
  QRectF canvasFrame;
  QRectF cardFrame;
  QRectF imageFrame;
  // Display units per content unit.
  double scale = 1;
  bool operator==(const AnnotationBackgroundDisplayLayout &) const = default;
};

struct AnnotationBackgroundLayout {
  // The largest padding and border, as fractions of the shorter side, that are
  // ever laid out.
  static constexpr double kMaximumPaddingFraction = 0.45;
  static constexpr double kMaximumBorderFraction = 0.08;

  QSizeF canvasSize;
  // The screenshot plus its border.
  QRectF cardFrame;
  QRectF imageFrame;
  // In content units; 0 when no canvas is used.
  double padding = 0;
  bool operator==(const AnnotationBackgroundLayout &) const = default;

  // An empty content gives an all-zero layout; without a framed card the
  // canvas is the content itself.
  [[nodiscard]] static AnnotationBackgroundLayout make(const QSizeF &contentSize,
                                                       const AnnotationBackgroundSettings &settings);
  // The layout mapped into a display rectangle; only the rectangle's width
  // sets the scale, so callers pass a rectangle of the canvas's aspect.
  [[nodiscard]] AnnotationBackgroundDisplayLayout scaled(const QRectF &rect) const;
};
