#include "RecordingTextOverlayRenderer.h"

#include "Engine/RedactionEffects.h"
#include "studio/motion/RecordingTextOverlayLayout.h"
#include "studio/motion/RecordingTextOverlayMotion.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace RecordingTextOverlayRenderer {

namespace {

using OverlayMetrics = RecordingTextOverlayLayout::Metrics;
using OverlayUnit = RecordingTextOverlayLayout::Unit;
using OverlayPose = RecordingTextOverlayMotion::Pose;
using OverlayUnitState = RecordingTextOverlayMotion::UnitState;

QColor overlayColor(const RecordingOverlayColor &color) {
  const auto unit = [](double value) { return float(std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0); };
  return QColor::fromRgbF(unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha));
}

// Each animation counts and orders the units by its own kind of piece.
struct AnimationRanks {
  int count = 1;
  std::vector<int> ofUnit;
};

AnimationRanks animationRanks(const RecordingTextAnimation &animation, const OverlayMetrics &metrics, const QUuid &seed) {
  using Unit = RecordingTextAnimation::Unit;
  AnimationRanks result;
  const auto &units = metrics.units;
  switch (animation.unit) {
    case Unit::all: result.ofUnit.assign(units.size(), 0); break;
    case Unit::words: {
      result.count = metrics.wordCount;
      const auto wordRanks = RecordingTextOverlayMotion::ranks(result.count, animation.order, seed);
      for (const OverlayUnit &unit : units) result.ofUnit.push_back(wordRanks[std::size_t(unit.word)]);
      break;
    }
    case Unit::letters:
      result.count = int(units.size());
      result.ofUnit = RecordingTextOverlayMotion::ranks(result.count, animation.order, seed);
      break;
  }
  return result;
}

// The device's size in pixels: images and pixmaps count pixels, windows points.
QSize devicePixelSize(const QPaintDevice *device) {
  if (!device) return {};
  if (const auto *image = dynamic_cast<const QImage *>(device)) return image->size();
  if (const auto *pixmap = dynamic_cast<const QPixmap *>(device)) return pixmap->size();
  const double ratio = device->devicePixelRatioF();
  return {int(std::ceil(device->width() * ratio)), int(std::ceil(device->height() * ratio))};
}

// The painter's transform down to device pixels; it holds the scale of a
// high-density surface already.
QTransform deviceTransform(const QPainter &painter) { return painter.combinedTransform(); }

double deviceLength(const QTransform &transform, double length) {
  const QPointF vector = transform.map(QPointF(length, 0)) - transform.map(QPointF(0, 0));
  return std::hypot(vector.x(), vector.y());
}

// Glyphs drawn in `color` into a device-pixel layer, blurred by a Gaussian
// of `deviation` device pixels and laid onto the painter at `alpha`: the soft
// shadow of the text, or with the text's own colour its blurred look.
void drawBlurredGlyphs(QPainter &painter, const QList<QGlyphRun> &runs, QPointF origin, const QColor &color,
                       double deviation, double alpha) {
  QRectF bounds;
  for (const QGlyphRun &run : runs) bounds |= run.boundingRect();
  if (bounds.isEmpty()) return;
  const QTransform toDevice = deviceTransform(painter);
  const double margin = std::ceil(3 * deviation) + 2;
  QRect area = toDevice.mapRect(bounds.translated(origin)).adjusted(-margin, -margin, margin, margin).toAlignedRect();
  if (const QSize pixels = devicePixelSize(painter.device()); !pixels.isEmpty())
    area &= QRect(QPoint(0, 0), pixels).adjusted(-int(margin), -int(margin), int(margin), int(margin));
  if (area.isEmpty()) return;
  // A soft shape loses nothing when blurred small: the layer shrinks so the
  // blur spans about two of its pixels, and is drawn enlarged.
  const double reduction = deviation > 2 ? 2 / deviation : 1;
  QImage layer(QSize(int(std::ceil(area.width() * reduction)), int(std::ceil(area.height() * reduction))),
               QImage::Format_ARGB32_Premultiplied);
  if (layer.isNull()) return;
  layer.fill(Qt::transparent);
  {
    QPainter glyphs(&layer);
    glyphs.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    glyphs.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top()) *
                        QTransform::fromScale(reduction, reduction));
    glyphs.setPen(color);
    for (const QGlyphRun &run : runs) glyphs.drawGlyphRun(origin, run);
  }
  const auto blurred = Engine::RedactionEffects::gaussianBlurred(layer, deviation * reduction);
  if (!blurred) return;
  painter.save();
  painter.setOpacity(painter.opacity() * alpha);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The clip set before stays in force: it is kept in device space.
  painter.setViewTransformEnabled(false);
  painter.setWorldTransform(QTransform());
  const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
  painter.drawImage(QRectF(area.left() / ratio, area.top() / ratio, layer.width() / reduction / ratio,
                           layer.height() / reduction / ratio),
                    *blurred);
  painter.restore();
}

void drawBackgroundBox(QPainter &painter, const RecordingTextOverlay &overlay, const OverlayMetrics &metrics,
                       const std::vector<OverlayUnitState> &states, const std::vector<OverlayPose> &poses) {
  using Unit = RecordingTextAnimation::Unit;
  double boxOpacity = 1;
  QPointF offset;
  double scale = 1;
  const bool whole = overlay.animationIn.unit == Unit::all && overlay.animationOut.unit == Unit::all;
  if (whole && !poses.empty() && !poses.front().clipsToLine) {
    boxOpacity = poses.front().opacity;
    offset = poses.front().offset;
    scale = poses.front().scale;
  } else if (!states.empty()) {
    double largest = -std::numeric_limits<double>::infinity();
    for (const OverlayUnitState &state : states) largest = std::max(largest, state.value);
    boxOpacity = std::clamp(largest, 0.0, 1.0);
  }
  painter.save();
  painter.setOpacity(painter.opacity() * boxOpacity);
  painter.translate(offset);
  painter.translate(metrics.center);
  painter.scale(scale, scale);
  painter.translate(-metrics.center);
  QPainterPath box;
  box.setFillRule(Qt::WindingFill);
  const double radius = 0.2 * metrics.fontSize;
  box.addRoundedRect(metrics.rect, radius, radius);
  painter.fillPath(box, overlayColor(overlay.backgroundColor));
  painter.restore();
}

void drawOverlay(QPainter &painter, const RecordingTextOverlay &overlay, double local, double length, QSizeF canvasSize,
                 bool castsShadow) {
  const auto metrics = RecordingTextOverlayLayout::measure(overlay, canvasSize);
  const auto &units = metrics->units;
  const AnimationRanks in = animationRanks(overlay.animationIn, *metrics, overlay.id);
  const AnimationRanks out = animationRanks(overlay.animationOut, *metrics, overlay.id);
  std::vector<OverlayUnitState> states;
  std::vector<OverlayPose> poses;
  for (std::size_t i = 0; i < units.size(); ++i) {
    states.push_back(RecordingTextOverlayMotion::unitState(overlay, in.ofUnit[i], in.count, out.ofUnit[i], out.count,
                                                           local, length));
    poses.push_back(RecordingTextOverlayMotion::pose(overlay, states.back(), metrics->lineHeight, metrics->fontSize));
  }

  if (overlay.hasBackground) drawBackgroundBox(painter, overlay, *metrics, states, poses);

  const bool dropShadow = castsShadow && !overlay.hasBackground;
  const double shadowDeviation = deviceLength(deviceTransform(painter), 0.15 * metrics->fontSize) / 2;
  // A font of this call's own: a font object caches its engines as it is
  // used, so the shared layout's font is not used by two threads at once.
  const QFont font = RecordingTextOverlayLayout::font(overlay.font, metrics->fontSize, overlay.isBold);
  const QColor textColor = overlayColor(overlay.color);

  for (std::size_t i = 0; i < units.size(); ++i) {
    const OverlayUnit &unit = units[i];
    const OverlayPose &pose = poses[i];
    if (pose.opacity <= 0.001 && !pose.clipsToLine) continue;
    const double lineCenterY = metrics->top + (unit.line + 0.5) * metrics->lineHeight;
    painter.save();
    painter.setOpacity(painter.opacity() * pose.opacity);
    if (pose.clipsToLine)
      painter.setClipRect(QRectF(metrics->rect.left(), lineCenterY - metrics->lineHeight / 2, metrics->rect.width(),
                                 metrics->lineHeight),
                          Qt::IntersectClip);
    const bool exiting = states[i].isExit.value_or(false);
    const auto inForce = exiting ? overlay.animationOut.unit : overlay.animationIn.unit;
    const QPointF anchor = inForce == RecordingTextAnimation::Unit::all
                               ? metrics->center
                               : QPointF(unit.x + unit.width / 2, lineCenterY);
    painter.translate(pose.offset + anchor);
    if (pose.scale != 1) painter.scale(pose.scale, pose.scale);
    painter.translate(-anchor);

    const auto [runs, ascent] = RecordingTextOverlayLayout::shaped(unit.text, font);
    const QPointF origin(unit.x, lineCenterY + metrics->baselineShift - ascent);
    if (pose.blurRadius > 0.3) {
      // Only the blurred copy shows, in place of the text.
      drawBlurredGlyphs(painter, runs, origin, textColor, deviceLength(deviceTransform(painter), pose.blurRadius) / 2, 1);
    } else {
      // The shadow falls from the text as drawn, so a see-through colour casts a fainter one.
      if (dropShadow)
        drawBlurredGlyphs(painter, runs, origin, QColor(0, 0, 0, textColor.alpha()), shadowDeviation, 0.45);
      painter.setPen(textColor);
      for (const QGlyphRun &run : runs) painter.drawGlyphRun(origin, run);
    }
    painter.restore();
  }
}

}  // namespace

void draw(QPainter &painter, const RecordingTextOverlay &overlay, double local, double length, QSizeF canvasSize,
          double opacity, bool castsShadow) {
  if (!(opacity > 0)) return;
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  if (opacity >= 1) {
    // Drawn straight: source-over of the parts equals compositing them as one group at full opacity.
    drawOverlay(painter, overlay, local, length, canvasSize, castsShadow);
    painter.restore();
    return;
  }
  // Below full opacity the overlay is composited as one group, so where its
  // parts overlap they do not show through each other.
  const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
  QImage layer(devicePixelSize(painter.device()), QImage::Format_ARGB32_Premultiplied);
  if (!layer.isNull()) {
    layer.fill(Qt::transparent);
    {
      QPainter group(&layer);
      group.setRenderHints(painter.renderHints());
      group.setTransform(deviceTransform(painter));
      drawOverlay(group, overlay, local, length, canvasSize, castsShadow);
    }
    layer.setDevicePixelRatio(ratio);
    painter.setOpacity(painter.opacity() * opacity);
    painter.setViewTransformEnabled(false);
    painter.setWorldTransform(QTransform());
    painter.drawImage(QPointF(0, 0), layer);
  }
  painter.restore();
}

}  // namespace RecordingTextOverlayRenderer
