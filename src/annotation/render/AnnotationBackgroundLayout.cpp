#include "AnnotationBackgroundLayout.h"

#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/render/AnnotationAlignmentTables.h"

#include <algorithm>

AnnotationBackgroundLayout AnnotationBackgroundLayout::make(const QSizeF &contentSize,
                                                            const AnnotationBackgroundSettings &settings) {
  const double width = contentSize.width();
  const double height = contentSize.height();
  if (!(width > 0) || !(height > 0)) return {};
  if (!settings.requiresCanvasLayout()) {
    const QRectF frame(0, 0, width, height);
    return {contentSize, frame, frame, 0};
  }
  const AnnotationBackgroundAlignment alignment = settings.effectiveCanvasAlignment();
  const double shorterSide = std::min(width, height);
  // The inspector's ranges bound what is laid out, whatever the settings hold.
  const double borderWidth =
      settings.border.isVisible() ? std::clamp(settings.border.thickness, 0.0, kMaximumBorderFraction) * shorterSide : 0;
  double paddingFraction = settings.padding;
  if (settings.style.isNone()) paddingFraction = settings.usesCanvasLayout() ? std::max(settings.padding, 0.18) : 0;
  paddingFraction = std::clamp(paddingFraction, 0.0, kMaximumPaddingFraction);
  const double padding = std::max(0.0, shorterSide * paddingFraction);
  const QSizeF cardSize(width + 2 * borderWidth, height + 2 * borderWidth);

  const AlignmentPlacement placement = alignmentPlacement(alignment);
  const double left = placement.horizontal == 0 ? 0 : padding;
  const double right = placement.horizontal == 1 ? 0 : padding;
  const double top = placement.vertical == 0 ? 0 : padding;
  const double bottom = placement.vertical == 1 ? 0 : padding;
  QSizeF canvas(cardSize.width() + left + right, cardSize.height() + top + bottom);

  const auto ratio = targetRatio(settings.aspectRatio);
  if (settings.usesCanvasLayout() && ratio && canvas.width() > 0 && canvas.height() > 0) {
    if (canvas.width() / canvas.height() < *ratio)
      canvas.setWidth(canvas.height() * *ratio);
    else
      canvas.setHeight(canvas.width() / *ratio);
  }

  const QRectF inner(left, top, canvas.width() - left - right, canvas.height() - top - bottom);
  const double slackX = std::max(0.0, inner.width() - cardSize.width());
  const double slackY = std::max(0.0, inner.height() - cardSize.height());
  const QRectF card(inner.x() + placement.horizontal * slackX, inner.y() + placement.vertical * slackY,
                    cardSize.width(), cardSize.height());
  const QRectF image = card.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
  return {canvas, card, image, padding};
}

AnnotationBackgroundDisplayLayout AnnotationBackgroundLayout::scaled(const QRectF &rect) const {
  if (!(canvasSize.width() > 0) || !(canvasSize.height() > 0)) return {rect, QRectF(), QRectF(), 1};
  const double scale = rect.width() / canvasSize.width();
  const auto map = [&](const QRectF &frame) {
    return QRectF(rect.x() + frame.x() * scale, rect.y() + frame.y() * scale, frame.width() * scale,
                  frame.height() * scale);
  };
  return {rect, map(cardFrame), map(imageFrame), scale};
}
