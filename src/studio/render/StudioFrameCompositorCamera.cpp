// The compositor's camera: the bubble of a settled layout, the bubble moving
// between layouts, and the person cut out of the picture.
#include "studio/render/StudioFrameCompositor.h"

#include "studio/render/StudioFrameCompositorParts.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioCameraMatteTrack.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioScreenRenderer.h"
#include "studio/render/StudioRenderLog.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr double kCameraVisible = 0.001;

// The camera picture drawn into `fill`, cut to `target`.
QImage cameraPicture(const StudioFrameOps *ops, const QImage &camera, const QRectF &fill, const QRect &target) {
  if (ops) return ops->resampled(camera, fill, target);
  QImage out(target.size(), QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return out;
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(fill.translated(-target.topLeft()), camera);
  return out;
}

// Fills `path` with `picture`, whose top-left pixel lies at `origin`; the edges anti-aliased.
void fillWithPicture(QPainter &painter, const QPainterPath &path, const QImage &picture, QPointF origin) {
  QBrush brush(picture);
  brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
  painter.setPen(Qt::NoPen);
  painter.fillPath(path, brush);
}

void strokeBorder(QPainter &painter, const QRectF &bubble, double radius, double alpha, double minDimension) {
  if (!(alpha > 0)) return;
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(std::clamp(alpha, 0.0, 1.0))), std::max(1.0, minDimension * 0.0018)));
  painter.drawPath(StudioFrameCompositor::roundedPath(bubble.adjusted(0.5, 0.5, -0.5, -0.5), radius));
  painter.restore();
}

double featherRamp(double distance, double feather) {
  if (!(feather > 0)) return 1;
  const double x = std::clamp(distance / feather, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

}  // namespace

namespace StudioFrameDrawing {

BubbleStencil bubbleStencil(const QRectF &bubble, double cornerRadius, double minDimension) {
  const QRect integral = bubble.toAlignedRect();
  BubbleStencil stencil{QImage(integral.size(), QImage::Format_ARGB32_Premultiplied),
                        QImage(integral.size(), QImage::Format_ARGB32_Premultiplied)};
  if (stencil.mask.isNull() || stencil.border.isNull()) return {};
  stencil.mask.fill(Qt::transparent);
  stencil.border.fill(Qt::transparent);
  // Opaque white over nothing leaves each pixel's coverage as its alpha.
  QPainter mask(&stencil.mask);
  mask.setRenderHint(QPainter::Antialiasing);
  mask.translate(-integral.topLeft());
  mask.setPen(Qt::NoPen);
  mask.fillPath(StudioFrameCompositor::roundedPath(bubble, cornerRadius), Qt::white);
  mask.end();
  QPainter border(&stencil.border);
  border.setRenderHint(QPainter::Antialiasing);
  border.translate(-integral.topLeft());
  strokeBorder(border, bubble, cornerRadius, 0.25, minDimension);
  border.end();
  const int width = integral.width();
  stencil.solid.reserve(std::size_t(integral.height()));
  for (int y = 0; y < integral.height(); ++y) {
    const auto *mask = reinterpret_cast<const QRgb *>(stencil.mask.constScanLine(y));
    const auto *outline = reinterpret_cast<const QRgb *>(stencil.border.constScanLine(y));
    const auto solid = [&](int x) { return mask[x] == 0xffffffffu && outline[x] == 0; };
    int first = 0;
    while (first < width && !solid(first)) ++first;
    int end = first;
    while (end < width && solid(end)) ++end;
    stencil.solid.emplace_back(first, end);
  }
  return stencil;
}

// The raster engine's x * a / 255 on each channel, rounded as it rounds.
inline QRgb byteMul(QRgb x, uint a) {
  quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffull) * a;
  t = (t + ((t >> 8) & 0x00ff00ff00ff00ffull) + 0x0080008000800080ull) >> 8;
  t &= 0x00ff00ff00ff00ffull;
  return QRgb(t) | QRgb(t >> 24);
}

// A pixel the path covers by c is the picture's times c / 255 either way, and
// the outline over nothing, laid over it, blends as stroking it there would.
// Only the edge is worked: inside, both leave the picture as it is.
QImage stencilled(const QImage &picture, const BubbleStencil &stencil) {
  if (picture.isNull() || stencil.mask.isNull() || picture.size() != stencil.mask.size() ||
      stencil.solid.size() != std::size_t(picture.height()))
    return {};
  QImage content = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (content.isNull() || !content.bits()) return {};
  const int width = content.width();
  for (int y = 0; y < content.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(content.scanLine(y));
    const auto *mask = reinterpret_cast<const QRgb *>(stencil.mask.constScanLine(y));
    const auto *outline = reinterpret_cast<const QRgb *>(stencil.border.constScanLine(y));
    const auto edge = [&](int from, int to) {
      for (int x = from; x < to; ++x) {
        QRgb pixel = byteMul(row[x], qAlpha(mask[x]));
        if (const QRgb over = outline[x]; qAlpha(over) == 255)
          pixel = over;
        else if (over != 0)
          pixel = over + byteMul(pixel, 255 - qAlpha(over));
        row[x] = pixel;
      }
    };
    const auto [first, end] = stencil.solid[std::size_t(y)];
    edge(0, first);
    edge(end, width);
  }
  return content;
}

}  // namespace StudioFrameDrawing

void StudioFrameCompositor::drawCamera(QPainter &painter, PendingFrame &pending, LayoutResources *layoutResources) {
  const QImage &camera = pending.frame.camera;
  if (camera.isNull() || !(m_layout.bubbleRect.width() > 0) || !(m_layout.cameraOpacity > kCameraVisible)) return;
  if (m_layout.cameraCutout > kCameraVisible) {
    // Without a matte for this picture the person shows in the moving bubble's look.
    if (!drawCutoutCamera(painter, pending)) drawMorphingCamera(painter, pending);
    return;
  }
  if (layoutResources)
    drawBubble(painter, pending, *layoutResources);
  else
    drawMorphingCamera(painter, pending);
}

void StudioFrameCompositor::scheduleBubblePicture(PendingFrame &pending) {
  const QImage &camera = pending.frame.camera;
  if (!pending.settled || camera.isNull() || m_switches.forceProcessor) return;
  const RecordingStudioLayout &layout = pending.layout;
  if (!(layout.cameraOpacity > kCameraVisible) || layout.cameraCutout > kCameraVisible) return;
  const QRect integral = layout.bubbleRect.toAlignedRect();
  if (integral.width() < 1 || integral.height() < 1) return;
  LayoutResources &resources = this->resources(*pending.settled, layout);
  if (resources.bubbleContentSource == camera.cacheKey() || resources.bubbleScheduledSource == camera.cacheKey() ||
      resources.bubbleScalerRefused)
    return;
  if (!resources.bubbleScaler) {
    resources.bubbleScaler =
        render::StudioCameraBubbleScaler::create(*m_kernelPool, QSizeF(integral.size()), render::studioRenderOps());
    if (!resources.bubbleScaler) {
      qCDebug(lcStudioRender) << "Bubble pictures resampled on the processor: no bubble scaler";
      resources.bubbleScalerRefused = true;
      return;
    }
  }
  // The whole camera picture where it lands, in the bubble's own pixels.
  const QRectF fill = cameraFillRect(QSizeF(camera.size()), layout.bubbleRect).translated(-integral.topLeft());
  if (const auto submission = resources.bubbleScaler->submit(camera, fill)) {
    pending.bubblePicture = submission->output;
    resources.bubbleScheduledSource = camera.cacheKey();
  }
}

void StudioFrameCompositor::drawBubble(QPainter &painter, PendingFrame &pending, LayoutResources &resources) {
  const QImage &camera = pending.frame.camera;
  const RecordingStudioLayout &layout = resources.layout;
  const double minDimension = std::min(m_canvasSize.width(), m_canvasSize.height());
  const QRect integral = layout.bubbleRect.toAlignedRect();
  if (resources.bubbleContentSource != camera.cacheKey()) {
    resources.bubbleContentImage = QImage();
    resources.bubbleContentSource.reset();
    if (integral.width() >= 1 && integral.height() >= 1 && !camera.isNull()) {
      QImage picture;
      if (pending.bubblePicture.isValid())
        picture = render::StudioCameraBubbleScaler::image({pending.bubblePicture});
      if (picture.isNull() || picture.size() != integral.size()) {
        if (pending.bubblePicture.isValid()) qCDebug(lcStudioRender) << "Bubble picture resampled on the processor";
        picture = cameraPicture(m_ops, camera, cameraFillRect(QSizeF(camera.size()), layout.bubbleRect), integral);
      }
      pending.bubblePicture = {};
      if (!picture.isNull() && (!resources.bubbleStencil || resources.bubbleStencil->mask.isNull()))
        resources.bubbleStencil =
            StudioFrameDrawing::bubbleStencil(layout.bubbleRect, layout.bubbleCornerRadius, minDimension);
      QImage content = picture.isNull() ? QImage() : StudioFrameDrawing::stencilled(picture, *resources.bubbleStencil);
      if (!content.isNull()) {
        resources.bubbleContentImage = content;
        resources.bubbleContentSource = camera.cacheKey();
      }
    }
  }
  if (resources.bubbleContentImage.isNull()) return;
  if (!resources.bubbleShadow) {
    const double blur = 0.022 * minDimension;
    const auto shadow = StudioFrameDrawing::shadowImage(roundedPath(layout.bubbleRect, layout.bubbleCornerRadius), 0.35,
                                                        blur, 0.009 * minDimension, QRectF(QPointF(), QSizeF(m_canvasSize)),
                                                        m_ops);
    resources.bubbleShadow = shadow ? std::optional(std::pair{shadow->first, QRectF(shadow->second, shadow->first.size())})
                                    : std::nullopt;
  }
  if (*resources.bubbleShadow) painter.drawImage((*resources.bubbleShadow)->second.topLeft(), (*resources.bubbleShadow)->first);
  painter.drawImage(integral.topLeft(), resources.bubbleContentImage);
}

render::StudioMorphCameraRenderer *StudioFrameCompositor::cameraRenderer() {
  if (m_switches.forceProcessor || m_cameraRendererRefused) return nullptr;
  if (!m_cameraRenderer) {
    m_cameraRenderer = render::StudioMorphCameraRenderer::create(*m_kernelPool, render::studioRenderOps());
    if (!m_cameraRenderer) {
      qCDebug(lcStudioRender) << "Camera drawn on the processor: no camera renderer";
      m_cameraRendererRefused = true;
    }
  }
  return m_cameraRenderer.get();
}

render::StudioMorphCameraRenderer::Bubble StudioFrameCompositor::rendererBubble(double cutout) const {
  const double minDimension = std::min(m_canvasSize.width(), m_canvasSize.height());
  const double opacity = m_layout.cameraOpacity;
  render::StudioMorphCameraRenderer::Bubble bubble;
  bubble.rect = m_layout.bubbleRect;
  bubble.cornerRadius = m_layout.bubbleCornerRadius;
  bubble.opacity = opacity;
  bubble.strokeWidth = std::max(0.0018 * minDimension, 1.0);
  bubble.strokeAlpha = 0.25 * opacity * (1 - cutout);
  bubble.shadowOffset = 0.009 * minDimension;
  bubble.shadowRadius = 0.022 * minDimension;
  bubble.shadowAlpha = 0.35 * opacity * (1 - cutout);
  return bubble;
}

void StudioFrameCompositor::drawMorphingCamera(QPainter &painter, PendingFrame &pending) {
  const QImage &camera = pending.frame.camera;
  const double alpha = m_layout.cameraOpacity;
  // Geometry given with the frame is one instant; the edit's own changing layout is blurred along its way.
  std::vector<QRectF> bubbles;
  if (pending.frame.layoutFrame)
    bubbles.push_back(m_layout.bubbleRect);
  else
    for (const double t : morphCameraSampleTimes(pending.frame.editorTime)) bubbles.push_back(frameLayout(t).layout.bubbleRect);
  if (bubbles.empty() || m_layout.bubbleRect.isEmpty() || camera.isNull()) return;
  if (render::StudioMorphCameraRenderer *renderer = cameraRenderer()) {
    std::vector<QRectF> fills;
    for (const QRectF &bubble : bubbles)
      if (bubble.width() > 0 && bubble.height() > 0) fills.push_back(cameraFillRect(QSizeF(camera.size()), bubble));
    // What the painter drew so far is in the frame's pixels already: the raster engine draws at once.
    if (!fills.empty() && renderer->render(camera, fills, rendererBubble(0), std::nullopt, pending.destination)) {
      ++m_statistics.rendererCameraFrames;
      return;
    }
    qCDebug(lcStudioRender) << "Moving bubble drawn on the processor: the camera renderer declined the frame";
  }
  const double minDimension = std::min(m_canvasSize.width(), m_canvasSize.height());
  const QPainterPath path = roundedPath(m_layout.bubbleRect, m_layout.bubbleCornerRadius);
  StudioFrameDrawing::drawShadow(painter, path, 0.35 * alpha, 0.022 * minDimension, 0.009 * minDimension, m_ops);
  const QRect canvas(QPoint(), m_canvasSize);
  painter.save();
  for (std::size_t k = 1; k <= bubbles.size(); ++k) {
    const QRectF &bubble = bubbles[k - 1];
    if (!(bubble.width() > 0) || !(bubble.height() > 0)) continue;
    const QRectF fill = cameraFillRect(QSizeF(camera.size()), bubble);
    const QRect target = fill.toAlignedRect().intersected(m_layout.bubbleRect.toAlignedRect()).intersected(canvas);
    if (target.isEmpty()) continue;
    // The first sample at the camera's opacity, the later ones averaged in.
    painter.setOpacity(k == 1 ? alpha : 1.0 / double(k));
    fillWithPicture(painter, path, cameraPicture(m_ops, camera, fill, target), target.topLeft());
  }
  painter.restore();
  strokeBorder(painter, m_layout.bubbleRect, m_layout.bubbleCornerRadius, 0.25 * alpha, minDimension);
}

bool StudioFrameCompositor::drawCutoutCamera(QPainter &painter, PendingFrame &pending) {
  render::StudioCameraMatteRef matteRef;
  if (m_cameraMattes && pending.frame.cameraMicros) {
    const auto waitStart = std::chrono::steady_clock::now();
    matteRef = m_cameraMattes->matte(std::chrono::microseconds(*pending.frame.cameraMicros));
    m_statistics.matteWaitSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
    if (matteRef) ++m_statistics.trackMattes;
  }
  // Without a matte from the track, the picture is segmented here.
  if (!matteRef) {
    matteRef = fallbackMatte(pending.frame.camera, pending.frame.cameraTime);
    if (matteRef) ++m_statistics.segmentedMattes;
  }
  if (!matteRef || matteRef->matte.isNull()) return false;
  const QImage &camera = pending.frame.camera;
  const double cutout = std::clamp(m_layout.cameraCutout, 0.0, 1.0);
  const double alpha = m_layout.cameraOpacity;
  const double minDimension = std::min(m_canvasSize.width(), m_canvasSize.height());
  const QRectF picture = cameraFillRect(QSizeF(camera.size()), m_layout.bubbleRect);
  const QRect layerRect = picture.toAlignedRect().intersected(QRect(QPoint(), m_canvasSize));
  if (layerRect.isEmpty()) return true;
  const auto feather = render::StudioCutoutStyle::feather(picture, QSizeF(m_canvasSize));
  if (render::StudioMorphCameraRenderer *renderer = cameraRenderer()) {
    // The person with the matte's own shadow, the bubble fading out as the cut-out comes in.
    render::StudioMorphCameraRenderer::Cutout look;
    look.matte = matteRef;
    look.amount = cutout;
    look.feather = feather;
    look.picture = picture;
    look.shadowAlpha = 0.32 * alpha * cutout;
    if (renderer->render(camera, {picture}, rendererBubble(cutout), look, pending.destination)) {
      ++m_statistics.rendererCameraFrames;
      return true;
    }
    qCDebug(lcStudioRender) << "Cut-out camera drawn on the processor: the camera renderer declined the frame";
  }
  const StudioFrameDrawing::CutoutPlacement placement{m_layout.bubbleRect, m_layout.bubbleCornerRadius, alpha, cutout,
                                                     minDimension, picture, layerRect, feather};
  return StudioFrameDrawing::drawCutout(painter, camera, matteRef->matte, placement, m_ops);
}

bool StudioFrameDrawing::drawCutout(QPainter &painter, const QImage &camera, const QImage &personMatte,
                                    const CutoutPlacement &placement, const StudioFrameOps *ops) {
  const auto &[bubbleRect, cornerRadius, alpha, cutout, minDimension, picture, layerRect, feather] = placement;
  // The matte as an alpha mask: the same bytes, 255 where the person is.
  QImage matte(personMatte.size(), QImage::Format_Alpha8);
  if (matte.isNull()) return false;
  for (int y = 0; y < matte.height(); ++y)
    std::copy_n(personMatte.constScanLine(y), matte.width(), matte.scanLine(y));

  // The person's mask: the matte over the picture, faded in from its edges,
  // blended with the bubble's outline by how far the cut-out has come.
  QImage mask(layerRect.size(), QImage::Format_Alpha8);
  QImage bubbleMask(layerRect.size(), QImage::Format_Alpha8);
  if (mask.isNull() || bubbleMask.isNull()) return false;
  mask.fill(0);
  bubbleMask.fill(0);
  {
    QPainter draw(&mask);
    draw.setRenderHint(QPainter::SmoothPixmapTransform);
    draw.drawImage(picture.translated(-layerRect.topLeft()), matte);
  }
  {
    QPainter draw(&bubbleMask);
    draw.setRenderHint(QPainter::Antialiasing);
    draw.translate(-layerRect.topLeft());
    draw.fillPath(StudioFrameCompositor::roundedPath(bubbleRect, cornerRadius), Qt::black);
  }
  QImage personMask = mask;
  for (int y = 0; y < mask.height(); ++y) {
    uchar *person = personMask.scanLine(y);
    uchar *out = mask.scanLine(y);
    const uchar *bubble = bubbleMask.constScanLine(y);
    const double v = (layerRect.top() + y + 0.5 - picture.top()) / picture.height();
    const double vertical = featherRamp(v, feather[2]) * featherRamp(1 - v, feather[3]);
    for (int x = 0; x < mask.width(); ++x) {
      const double u = (layerRect.left() + x + 0.5 - picture.left()) / picture.width();
      const double shaped = person[x] * vertical * featherRamp(u, feather[0]) * featherRamp(1 - u, feather[1]);
      person[x] = uchar(std::lround(shaped));
      out[x] = uchar(std::lround(bubble[x] * (1 - cutout) + shaped * cutout));
    }
  }
  QImage layer = cameraPicture(ops, camera, picture, layerRect);
  if (layer.isNull()) return false;
  for (int y = 0; y < layer.height(); ++y) {
    auto *pixels = reinterpret_cast<uchar *>(layer.scanLine(y));
    const uchar *coverage = mask.constScanLine(y);
    for (int x = 0; x < layer.width(); ++x)
      for (int channel = 0; channel < 4; ++channel)
        pixels[4 * x + channel] = uchar((pixels[4 * x + channel] * coverage[x] + 127) / 255);
  }

  // The bubble's shadow fades out as the person's own shadow fades in.
  StudioFrameDrawing::drawShadow(painter, StudioFrameCompositor::roundedPath(bubbleRect, cornerRadius),
                                 0.35 * alpha * (1 - cutout), 0.022 * minDimension, 0.009 * minDimension, ops);
  const double personShadow = 0.32 * alpha * cutout;
  if (personShadow > 0) {
    QImage shadow = personMask;
    if (ops) ops->blurAlpha(shadow, 0.011 * minDimension);
    painter.save();
    painter.setOpacity(personShadow);
    painter.drawImage(QPointF(layerRect.topLeft()) + QPointF(0, 0.009 * minDimension),
                      shadow.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    painter.restore();
  }
  painter.save();
  painter.setOpacity(alpha);
  painter.drawImage(layerRect.topLeft(), layer);
  painter.restore();
  strokeBorder(painter, bubbleRect, cornerRadius, 0.25 * alpha * (1 - cutout), minDimension);
  return true;
}

render::StudioCameraMatteRef StudioFrameCompositor::fallbackMatte(const QImage &camera, double time) {
  if (!m_fallbackMattes && !m_fallbackMattesRefused) {
    const render::StudioRenderOps *ops = render::studioRenderOps();
    m_fallbackMattes = render::StudioCameraMatteGenerator::create(ops, render::makeStudioFaceDetector(ops));
    m_fallbackMattesRefused = !m_fallbackMattes;
  }
  const std::optional<QImage> mask = m_fallbackMattes ? m_fallbackMattes->mask(camera, time) : std::nullopt;
  render::StudioCameraMatteRef matte =
      mask ? m_fallbackMattes->matte(*mask, double(camera.width()) / std::max(1, camera.height())) : nullptr;
  if (!matte) qCDebug(lcStudioRender) << "Cut-out camera drawn as a bubble: no matte for the picture at" << time;
  return matte;
}
