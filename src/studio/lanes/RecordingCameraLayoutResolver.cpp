#include "RecordingCameraLayoutResolver.h"

#include <algorithm>
#include <cmath>

namespace {

using Layout = RecordingCameraLayout;

QRectF scaledAboutCentre(const QRectF &rect, double factor) {
  const QPointF centre = rect.center();
  const QSizeF size = rect.size() * factor;
  return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

double mix(double a, double b, double factor) { return a + (b - a) * factor; }

QRectF mixRect(const QRectF &a, const QRectF &b, double factor) {
  return {mix(a.x(), b.x(), factor), mix(a.y(), b.y(), factor), mix(a.width(), b.width(), factor),
          mix(a.height(), b.height(), factor)};
}

bool isLeading(Layout::Corner corner) {
  return corner == Layout::Corner::topLeading || corner == Layout::Corner::bottomLeading;
}
bool isTop(Layout::Corner corner) { return corner == Layout::Corner::topLeading || corner == Layout::Corner::topTrailing; }

}  // namespace

RecordingStudioLayout RecordingStudioLayout::applying(const RecordingCameraLayoutFrame &frame) const {
  const QSizeF visible(contentCropRect.width() * contentFillSize.width(),
                       contentCropRect.height() * contentFillSize.height());
  double scale = 1;
  if (visible.width() > 0 && visible.height() > 0)
    scale = std::max(frame.screenRect.width() / visible.width(), frame.screenRect.height() / visible.height());
  RecordingStudioLayout result = *this;
  result.cardRect = frame.screenRect;
  result.bubbleRect = frame.cameraRect;
  result.bubbleCornerRadius = frame.cameraCornerRadius;
  result.contentFillSize = contentFillSize * scale;
  result.screenOpacity = frame.screenOpacity;
  result.cameraOpacity = frame.cameraOpacity;
  const double u = std::clamp((frame.cameraCutout - 0.2) / 0.6, 0.0, 1.0);
  result.cameraCutout = u * u * (3 - 2 * u);
  return result;
}

RecordingCameraLayoutFrame RecordingCameraLayoutFrame::interpolate(RecordingCameraLayoutFrame a,
                                                                   RecordingCameraLayoutFrame b, double progress) {
  const double t = std::clamp(progress, 0.0, 1.0);
  const double fade = std::min(t / 0.6, 1.0);
  if (a.screenOpacity <= 0.001) a.screenRect = scaledAboutCentre(b.screenRect, 0.94);
  if (b.screenOpacity <= 0.001) b.screenRect = scaledAboutCentre(a.screenRect, 0.94);
  if (a.cameraOpacity <= 0.001) {
    a.cameraRect = scaledAboutCentre(b.cameraRect, 0.82);
    a.cameraCornerRadius = 0.82 * b.cameraCornerRadius;
    a.cameraCutout = b.cameraCutout;
  }
  if (b.cameraOpacity <= 0.001) {
    b.cameraRect = scaledAboutCentre(a.cameraRect, 0.82);
    b.cameraCornerRadius = 0.82 * a.cameraCornerRadius;
    b.cameraCutout = a.cameraCutout;
  }
  return {mixRect(a.screenRect, b.screenRect, t),          mix(a.screenOpacity, b.screenOpacity, fade),
          mixRect(a.cameraRect, b.cameraRect, t),          mix(a.cameraCornerRadius, b.cameraCornerRadius, t),
          mix(a.cameraOpacity, b.cameraOpacity, fade),     mix(a.cameraCutout, b.cameraCutout, t)};
}

RecordingCameraLayoutResolver RecordingCameraLayoutResolver::make(const RecordingStudioLayout &base, bool showsCamera,
                                                                  double cameraAspect, double padding,
                                                                  double roundness, bool shrinksDuringZoom,
                                                                  double zoomShrinkAmount) {
  RecordingCameraLayoutResolver resolver;
  resolver.base = base;
  resolver.showsCamera = showsCamera;
  resolver.cameraAspect =
      std::isfinite(cameraAspect) && cameraAspect > 0 ? std::clamp(cameraAspect, 0.3, 3.5) : 16.0 / 9.0;
  const double width = base.canvasSize.width();
  const double height = base.canvasSize.height();
  resolver.minDimension = std::max(1.0, std::min(width, height));
  const double inset = std::clamp(std::isfinite(padding) ? padding : 0.0, 0.0, 0.475) * resolver.minDimension;
  resolver.contentArea = QRectF(0, 0, width, height).adjusted(inset, inset, -inset, -inset);
  resolver.roundness = std::clamp(std::isfinite(roundness) ? roundness : 0.0, 0.0, 0.5);
  resolver.margin = std::round(0.03 * resolver.minDimension);
  resolver.zoomedCameraScale = shrinksDuringZoom ? 1 - zoomShrinkAmount : 1;
  return resolver;
}

QRectF RecordingCameraLayoutResolver::bubble(const RecordingCameraLayout &layout, const QRectF &inside, double scale,
                                             double *cornerRadius) const {
  const double f = layout.shape == Layout::Shape::portrait ? 0.75 : 1.0;
  const double cap = 0.62 * std::min((inside.height() - 2 * margin) * f, inside.width() - 2 * margin);
  const double width = std::max(24.0, std::min(cap, layout.size * minDimension)) * scale;
  const double height = width / f;
  const double x = isLeading(layout.corner) ? inside.left() + margin : inside.right() - margin - width;
  const double y = isTop(layout.corner) ? inside.top() + margin : inside.bottom() - margin - height;
  *cornerRadius = layout.shape == Layout::Shape::circle ? std::min(width, height) / 2
                                                         : std::max(4.0, std::min(width, height) * roundness);
  return {x, y, width, height};
}

RecordingCameraLayoutFrame RecordingCameraLayoutResolver::split(const RecordingCameraLayout &layout,
                                                                double zoomProgress) const {
  const double canvasWidth = base.canvasSize.width();
  const double canvasHeight = base.canvasSize.height();
  const double gap = layout.spacing * minDimension;
  const double insetX = std::min(0.25 * canvasWidth, gap);
  const double insetY = std::min(0.25 * canvasHeight, gap);
  const QRectF area(insetX, insetY, canvasWidth - 2 * insetX, canvasHeight - 2 * insetY);
  const double denominator = base.contentCropRect.height() * base.contentFillSize.height();
  const double aspect = denominator > 0
                            ? std::max(0.1, base.contentCropRect.width() * base.contentFillSize.width() / denominator)
                            : 16.0 / 9.0;
  const double ratio = layout.splitRatio;
  const bool leading = layout.side == Layout::Side::leading;
  QRectF screen, camera;
  if (area.width() >= area.height()) {
    double tileHeight, cameraWidth, screenWidth;
    if (layout.screenFit == Layout::ScreenFit::fill) {
      tileHeight = area.height();
      cameraWidth = std::min(0.6 * area.width(), ratio * tileHeight);
      screenWidth = std::max(1.0, area.width() - gap - cameraWidth);
    } else {
      tileHeight = std::max(1.0, std::min((area.width() - gap) / (ratio + aspect), area.height()));
      screenWidth = aspect * tileHeight;
      cameraWidth = ratio * tileHeight;
    }
    const double total = screenWidth + gap + cameraWidth;
    const double x0 = area.center().x() - total / 2;
    const double y = area.center().y() - tileHeight / 2;
    if (leading) {
      camera = {x0, y, cameraWidth, tileHeight};
      screen = {x0 + cameraWidth + gap, y, screenWidth, tileHeight};
    } else {
      screen = {x0, y, screenWidth, tileHeight};
      camera = {x0 + screenWidth + gap, y, cameraWidth, tileHeight};
    }
  } else {
    double tileWidth, cameraHeight, screenHeight;
    if (layout.screenFit == Layout::ScreenFit::fill) {
      tileWidth = area.width();
      cameraHeight = std::min(0.6 * area.height(), ratio * tileWidth);
      screenHeight = std::max(1.0, area.height() - gap - cameraHeight);
    } else {
      tileWidth = std::max(1.0, std::min((area.height() - gap) / (1 / aspect + ratio), area.width()));
      screenHeight = tileWidth / aspect;
      cameraHeight = ratio * tileWidth;
    }
    const double total = screenHeight + gap + cameraHeight;
    const double x = area.center().x() - tileWidth / 2;
    const double y0 = area.center().y() - total / 2;
    if (leading) {
      camera = {x, y0, tileWidth, cameraHeight};
      screen = {x, y0 + cameraHeight + gap, tileWidth, screenHeight};
    } else {
      screen = {x, y0, tileWidth, screenHeight};
      camera = {x, y0 + screenHeight + gap, tileWidth, cameraHeight};
    }
  }
  const RecordingCameraLayoutFrame tiles{screen, 1, camera, base.cardCornerRadius, 1, 0};
  if (!(zoomProgress > 0)) return tiles;

  const double tileAspect = std::clamp(camera.width() / std::max(camera.height(), 1.0), 0.5625, 16.0 / 9.0);
  const double half = 0.5 * minDimension;
  const QSizeF small(std::min(tileAspect * half, half), std::min(half / tileAspect, half));
  const double m = std::max(0.01 * minDimension, layout.spacing * minDimension * 0.25);
  QPointF origin;
  if (!leading)
    origin = {canvasWidth - m - small.width(), canvasHeight - m - small.height()};
  else if (canvasWidth >= canvasHeight)
    origin = {m, canvasHeight - m - small.height()};
  else
    origin = {canvasWidth - m - small.width(), m};
  const RecordingCameraLayoutFrame zoomed{base.cardRect, 1, QRectF(origin, small), base.cardCornerRadius, 1, 0};
  return RecordingCameraLayoutFrame::interpolate(tiles, zoomed, zoomProgress);
}

RecordingCameraLayoutFrame RecordingCameraLayoutResolver::frame(const RecordingCameraLayout &requested,
                                                                double zoomProgress) const {
  const RecordingCameraLayout layout = showsCamera ? requested : RecordingCameraLayout::screenOnly();
  const QRectF card = base.cardRect;
  const double progress = std::clamp(std::isnan(zoomProgress) ? 0.0 : zoomProgress, 0.0, 1.0);
  const double scale = 1 - (1 - zoomedCameraScale) * progress;
  double radius = 0;
  switch (layout.kind) {
    case Layout::Kind::screen: {
      RecordingCameraLayout hidden = RecordingCameraLayout::ofKind(Layout::Kind::pictureInPicture);
      hidden.corner = layout.corner;
      const QRectF rect = bubble(hidden, card, 1, &radius);
      return {card, 1, rect, radius, 0, 0};
    }
    case Layout::Kind::camera:
      return {card, 0, contentArea, base.cardCornerRadius, 1, 0};
    case Layout::Kind::pictureInPicture: {
      const QRectF rect = bubble(layout, card, scale, &radius);
      return {card, 1, rect, radius, 1, 0};
    }
    case Layout::Kind::split:
      return split(layout, zoomProgress);
    case Layout::Kind::cutout: {
      const double width = base.canvasSize.width();
      const double height = std::max(layout.cutoutSize * minDimension, 24.0) * scale;
      const double personWidth = cameraAspect * height;
      double centre = width / 2;
      if (layout.placement == Layout::Placement::leading)
        centre = std::min(width / 2, personWidth / 2);
      else if (layout.placement == Layout::Placement::trailing)
        centre = std::max(width / 2, width - personWidth / 2);
      const QRectF rect(centre - personWidth / 2, base.canvasSize.height() - height, personWidth, height);
      return {card, 1, rect, 0, 1, 1};
    }
  }
  return {card, 1, {}, 0, 0, 0};
}

double RecordingCameraLayoutResolver::easedProgress(double progress) {
  const double c = std::clamp(progress, 0.0, 1.0);
  return (1 - std::exp(-7.5 * c) * (1 + 7.5 * c)) / 0.9952987828537434;
}

RecordingCameraLayoutFrame RecordingCameraLayoutResolver::frame(const RecordingCameraLayoutTimeline::State &state,
                                                                double zoomProgress) const {
  if (state.kind == RecordingCameraLayoutTimeline::State::Kind::settled) return frame(state.layout(), zoomProgress);
  return RecordingCameraLayoutFrame::interpolate(frame(state.from, zoomProgress), frame(state.to, zoomProgress),
                                                 easedProgress(state.progress));
}
