#include "AnnotationProgressiveBlurBlendMask.h"

#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/render/AnnotationProgressiveBlurGeometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace {

// Stops in order, where two at one place make a hard step: QGradient puts a
// stop before others at its place, so they are added last to first.
void setOrderedStops(QGradient &gradient, const QGradientStops &stops) {
  for (auto stop = stops.crbegin(); stop != stops.crend(); ++stop) gradient.setColorAt(stop->first, stop->second);
}

}  // namespace

namespace AnnotationProgressiveBlurBlendMask {

void paint(QPainter &painter, const QRectF &rect, const AnnotationProgressiveBlurSettings &settings, int level,
           int levelCount) {
  if (!(rect.width() > 0) || !(rect.height() > 0)) return;
  const AnnotationProgressiveBlurGeometry geometry(rect, settings.focusPosition, settings.focusSize, settings.falloff,
                                                   settings.directionDegrees, settings.strength,
                                                   AnnotationProgressiveBlurGeometry::CoordinateOrigin::upperLeft);
  const int count = std::max(levelCount, 1);
  const double startFraction = double(std::min(std::max(level, 0), std::max(levelCount - 1, 0))) / count;
  const double endFraction = double(std::min(std::max(level + 1, 1), count)) / count;
  const double transition = geometry.transitionWidth;
  const QColor clear(255, 255, 255, 0);
  const QColor white(Qt::white);
  painter.save();
  painter.setPen(Qt::NoPen);
  if (settings.mode == AnnotationProgressiveBlurMode::radial) {
    const double inner = geometry.radialFocusRadius + startFraction * transition;
    const double outer = geometry.radialFocusRadius + endFraction * transition;
    if (!(outer > 0)) {
      painter.fillRect(rect, white);
    } else {
      QRadialGradient gradient(geometry.focus, outer);
      gradient.setSpread(QGradient::PadSpread);
      setOrderedStops(gradient, {{0, clear}, {std::clamp(inner / outer, 0.0, 1.0), clear}, {1, white}});
      painter.fillRect(rect, gradient);
    }
  } else {
    double lowest = -1, highest = 1;
    if (!geometry.directionalDistances.isEmpty()) {
      const auto [low, high] =
          std::minmax_element(geometry.directionalDistances.cbegin(), geometry.directionalDistances.cend());
      lowest = *low;
      highest = *high;
    }
    const double span = std::max(1.0, highest - lowest);
    const double half = geometry.directionalFocusHalfWidth;
    const double start = startFraction * transition, end = endFraction * transition;
    const auto at = [&](double distance) { return std::clamp((distance - lowest) / span, 0.0, 1.0); };
    const QPointF normal = geometry.directionNormal;
    QLinearGradient gradient(geometry.focus + lowest * normal, geometry.focus + highest * normal);
    gradient.setSpread(QGradient::PadSpread);
    setOrderedStops(gradient, {{0, white},
                               {at(-half - end), white},
                               {at(-half - start), clear},
                               {at(half + start), clear},
                               {at(half + end), white},
                               {1, white}});
    painter.fillRect(rect, gradient);
  }
  painter.restore();
}

QImage image(const QSize &size, const AnnotationProgressiveBlurSettings &settings, int level, int levelCount) {
  QImage mask(size, QImage::Format_ARGB32_Premultiplied);
  if (mask.isNull()) return mask;
  mask.fill(Qt::transparent);
  QPainter painter(&mask);
  paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), settings, level, levelCount);
  return mask;
}

}  // namespace AnnotationProgressiveBlurBlendMask
