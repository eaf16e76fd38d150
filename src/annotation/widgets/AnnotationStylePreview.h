#pragma once

#include "annotation/AnnotationBackgroundSettings.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <optional>

class QPainter;

// A miniature of how a saved style frames the open screenshot: the style's
// fill with the screenshot as a card placed by its padding, rounding, border
// and shadow, scaled to the miniature. Shadow look, aspect ratio, alignment,
// camera, blur and watermark are not drawn.
struct AnnotationStylePreview {
  AnnotationBackgroundSettings settings;
  // A small image of the screenshot; null shows a dark grey card.
  QImage image;
  // Width over height of the screenshot.
  double contentAspect = 1.6;

  struct Geometry {
    bool hasNoFill = false;
    // The screenshot's rectangle and the border rectangle around it.
    QRectF card;
    QRectF border;
    double cornerRadius = 0;
    double borderWidth = 0;
    double shadowOpacity = 0;
    double shadowBlur = 0;
    double shadowOffset = 0;
  };

  // The layout in `frame`, whose shorter side measures the padding.
  [[nodiscard]] Geometry geometry(const QRectF &frame) const;
  // Draws into `frame`; `primary` is the appearance's label colour. A
  // `wallpaper` already decoded is drawn for a wallpaper fill in place of
  // reading the file while painting; a null one shows a plain placeholder.
  void paint(QPainter &painter, const QRectF &frame, const QColor &primary,
             const std::optional<QImage> &wallpaper = std::nullopt) const;
};
