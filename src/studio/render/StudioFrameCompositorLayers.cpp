// The compositor's backdrop, card shadow and screen layer.
#include "studio/render/StudioFrameCompositor.h"

#include "Engine/EngineFonts.h"
#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "studio/render/StudioFrameCompositorParts.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/render/StudioRenderLog.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

constexpr double kLayerVisible = 0.001;
const QColor kEmptyBackdrop = QColor::fromRgbF(0.04f, 0.04f, 0.04f);

QColor backdropColour(const AnnotationBackgroundColor &colour) {
  const auto unit = [](double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; };
  return QColor::fromRgbF(float(unit(colour.red)), float(unit(colour.green)), float(unit(colour.blue)),
                          float(std::isfinite(colour.alpha) ? std::clamp(colour.alpha, 0.0, 1.0) : 1.0));
}

bool castsCardShadow(const RecordingStudioStyle &style) { return style.shadow > 0.01 && !style.background.isNone(); }

}  // namespace

namespace StudioFrameDrawing {

std::optional<std::pair<QImage, QPointF>> shadowImage(const QPainterPath &path, double alpha, double blur,
                                                      double offsetDown, const QRectF &clip, const StudioFrameOps *ops) {
  if (path.isEmpty() || !(alpha > 0)) return std::nullopt;
  const double sigma = std::max(0.0, blur) / 2;
  const double margin = std::ceil(3 * sigma) + 1;
  // Only the part that can land inside `clip` is rendered.
  const QRectF wanted = path.boundingRect().adjusted(-margin, -margin, margin, margin);
  const QRect area = wanted.intersected(clip.translated(0, -offsetDown).adjusted(-margin, -margin, margin, margin))
                         .toAlignedRect();
  if (area.isEmpty()) return std::nullopt;
  QImage mask(area.size(), QImage::Format_Alpha8);
  if (mask.isNull()) return std::nullopt;
  mask.fill(0);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-area.topLeft());
    painter.fillPath(path, QColor(0, 0, 0, int(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))));
  }
  if (ops && sigma > 0) ops->blurAlpha(mask, sigma);
  return std::pair{mask.convertToFormat(QImage::Format_ARGB32_Premultiplied), QPointF(area.topLeft()) + QPointF(0, offsetDown)};
}

void drawShadow(QPainter &painter, const QPainterPath &path, double alpha, double blur, double offsetDown,
                const StudioFrameOps *ops) {
  const QRectF clip = painter.device() ? QRectF(0, 0, painter.device()->width(), painter.device()->height()) : QRectF();
  if (const auto shadow = shadowImage(path, alpha, blur, offsetDown, clip, ops))
    painter.drawImage(shadow->second, shadow->first);
}

QFont pillFont(double pixelSize) {
  Engine::EngineFonts::registerFonts();
  QFont font(Engine::EngineFonts::familyName(Engine::AnnoFontFamily::rounded));
  font.setWeight(QFont::DemiBold);
  font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace StudioFrameDrawing

QImage StudioFrameCompositor::renderBackdrop(QSize canvasSize, const std::optional<RecordingStudioLayout> &layout,
                                             const RecordingStudioStyle &style, const StudioFrameOps *ops) {
  if (canvasSize.isEmpty()) return {};
  QImage image(canvasSize, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  image.fill(Qt::transparent);
  const double width = canvasSize.width();
  const double height = canvasSize.height();
  const QRectF canvas(0, 0, width, height);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const auto &fill = style.background.fill;
  if (const auto *colour = std::get_if<AnnotationBackgroundColor>(&fill)) {
    painter.fillRect(canvas, backdropColour(*colour));
  } else if (const auto *gradient = std::get_if<AnnotationBackgroundGradient>(&fill)) {
    if (!gradient->colors.isEmpty()) {
      QLinearGradient linear(QPointF(gradient->startPoint.x() * width, gradient->startPoint.y() * height),
                             QPointF(gradient->endPoint.x() * width, gradient->endPoint.y() * height));
      const auto count = gradient->colors.size();
      for (qsizetype i = 0; i < count; ++i)
        linear.setColorAt(count == 1 ? 0.0 : double(i) / double(count - 1), backdropColour(gradient->colors[i]));
      linear.setSpread(QGradient::PadSpread);
      painter.fillRect(canvas, linear);
    }
  } else if (const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&fill)) {
    const QImage picture = AnnotationBackgroundRenderer::loadImageForAspectFill(wallpaper->url, canvas.size());
    if (picture.isNull()) {
      painter.fillRect(canvas, kEmptyBackdrop);
    } else {
      const double scale = std::max(width / picture.width(), height / picture.height());
      const QSizeF size(picture.width() * scale, picture.height() * scale);
      painter.drawImage(QRectF((width - size.width()) * 0.5, (height - size.height()) * 0.5, size.width(), size.height()),
                        picture);
    }
  } else {
    painter.fillRect(canvas, kEmptyBackdrop);
  }
  if (layout && castsCardShadow(style)) {
    const double strength = style.shadow;
    const double blur = std::min(width, height) * 0.045 * strength;
    StudioFrameDrawing::drawShadow(painter, roundedPath(layout->cardRect, layout->cardCornerRadius), 0.55 * strength,
                                   blur, 0.35 * blur, ops);
  }
  return image;
}

void StudioFrameCompositor::drawCardShadow(QPainter &painter, const RecordingStudioLayout &layout) {
  if (!(layout.screenOpacity > kLayerVisible) || !castsCardShadow(m_style)) return;
  // Drawn at a quarter of the size (a sixteenth of the pixels) and stretched back.
  const double strength = m_style.shadow;
  const double blur = std::min<double>(m_canvasSize.width(), m_canvasSize.height()) * 0.045 * strength;
  QTransform quarter;
  quarter.scale(0.25, 0.25);
  const QPainterPath path = quarter.map(roundedPath(layout.cardRect, layout.cardCornerRadius));
  const QRectF clip(0, 0, std::ceil(m_canvasSize.width() * 0.25), std::ceil(m_canvasSize.height() * 0.25));
  const auto shadow = StudioFrameDrawing::shadowImage(path, layout.screenOpacity * 0.55 * strength, blur * 0.25,
                                                      0.35 * blur * 0.25, clip, m_ops);
  if (!shadow) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRectF(shadow->second * 4, QSizeF(shadow->first.size()) * 4), shadow->first);
  painter.restore();
}

bool StudioFrameCompositor::drawScreenWithRenderer(QImage &destination, const PendingFrame &pending,
                                                   LayoutResources &resources) {
  if (m_switches.forceProcessor || m_screenRendererFailed || resources.screenRendererRefused) return false;
  const QImage &screen = pending.frame.screen;
  if (pending.sampleRects.empty() || screen.isNull() || resources.backdrop.isNull()) return false;
  // A screen picture the renderer would shrink first is drawn quicker here (the export's measurements).
  if (render::studioShrinks(screen.size(), pending.sampleRects)) {
    qCDebug(lcStudioRender) << "Screen layer drawn on the processor: the picture would be shrunk first";
    return false;
  }
  if (!render::StudioScreenRenderer::shouldAccelerate(screen.size(), pending.sampleRects)) {
    qCDebug(lcStudioRender) << "Screen layer drawn on the processor: a sample is under a quarter of the picture";
    return false;
  }
  const auto started = std::chrono::steady_clock::now();
  const auto timed = [&](bool drawn) {
    m_statistics.rendererSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return drawn;
  };
  if (!resources.screenRenderer) {
    const RecordingStudioLayout &layout = resources.layout;
    resources.screenRenderer =
        render::StudioScreenRenderer::create(*m_kernelPool, m_canvasSize, resources.backdrop,
                                             roundedPath(layout.cardRect, layout.cardCornerRadius), render::studioRenderOps());
    if (!resources.screenRenderer) {
      qCDebug(lcStudioRender) << "Screen layers drawn on the processor: no screen renderer for the layout";
      resources.screenRendererRefused = true;
      return timed(false);
    }
  }
  if (!resources.screenRenderer->submit(screen, pending.sampleRects, std::nullopt, destination)) {
    // A renderer that declined one frame is not trusted with the next ones.
    qCDebug(lcStudioRender) << "Screen layers drawn on the processor from here on: the renderer declined a frame";
    m_screenRendererFailed = true;
    return timed(false);
  }
  ++m_statistics.rendererScreenFrames;
  return timed(true);
}

bool StudioFrameCompositor::drawMorphWithRenderer(QImage &destination, const PendingFrame &pending,
                                                  const std::vector<QRectF> &sampleRects) {
  if (m_switches.forceProcessor || m_screenRendererFailed || m_morphRendererRefused) return false;
  const QImage &screen = pending.frame.screen;
  if (sampleRects.empty() || screen.isNull()) return false;
  if (render::studioShrinks(screen.size(), sampleRects) ||
      !render::StudioScreenRenderer::shouldAccelerate(screen.size(), sampleRects))
    return false;
  if (!m_morphRenderer) {
    if (!m_plainBackdropMade) {
      m_plainBackdrop = renderBackdrop(m_canvasSize, std::nullopt, m_style, m_ops);
      m_plainBackdropMade = true;
    }
    if (m_plainBackdrop.isNull()) return false;
    // No card path: the morph kernel shapes the card of each frame itself.
    m_morphRenderer = render::StudioScreenRenderer::create(*m_kernelPool, m_canvasSize, m_plainBackdrop, QPainterPath(),
                                                           render::studioRenderOps());
    if (!m_morphRenderer || !m_morphRenderer->hasMorph()) {
      qCDebug(lcStudioRender) << "Changing layouts drawn on the processor: no morph renderer";
      m_morphRenderer.reset();
      m_morphRendererRefused = true;
      return false;
    }
  }
  const RecordingStudioLayout &layout = pending.layout;
  render::StudioScreenRenderer::MorphCard card;
  card.rect = layout.cardRect;
  // As roundedPath has it: at most half the shorter side, none at half a pixel or less.
  const double radius = std::min(std::min(card.rect.width(), card.rect.height()) * 0.5, layout.cardCornerRadius);
  card.cornerRadius = radius > 0.5 ? radius : 0;
  card.opacity = std::clamp(layout.screenOpacity, 0.0, 1.0);
  if (castsCardShadow(m_style)) {
    const double blur = std::min<double>(m_canvasSize.width(), m_canvasSize.height()) * 0.045 * m_style.shadow;
    card.shadow = render::StudioMorphShadow{0.35 * blur, blur, card.opacity * 0.55 * m_style.shadow};
  }
  const auto started = std::chrono::steady_clock::now();
  const auto submission = m_morphRenderer->submit(screen, sampleRects, card, destination);
  m_statistics.rendererSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!submission || !submission->usedMorph) {
    qCDebug(lcStudioRender) << "Changing layouts drawn on the processor from here on: the morph renderer declined a frame";
    m_morphRendererRefused = true;
    return false;
  }
  ++m_statistics.rendererScreenFrames;
  return true;
}

void StudioFrameCompositor::drawScreenLayer(QImage &destination, const PendingFrame &pending,
                                            LayoutResources *layoutResources) {
  // A settled layout's card: the screen renderer draws backdrop and screen in one pass.
  if (layoutResources && drawScreenWithRenderer(destination, pending, *layoutResources)) return;
  // A changing layout's card: the morph renderer draws it, with its shadow, over the plain backdrop.
  std::vector<QRectF> morphRects;
  if (!layoutResources && pending.layout.screenOpacity > kLayerVisible && !pending.sampleRects.empty()) {
    if (pending.frame.layoutFrame)
      morphRects.push_back(pending.sampleRects.front());
    else
      for (const double t : morphSampleTimes(pending.frame.editorTime)) morphRects.push_back(screenRect(t));
    if (drawMorphWithRenderer(destination, pending, morphRects)) return;
  }
  // The backdrop: baked for a settled layout; the plain one and a drawn card shadow while the layout changes.
  const QImage *backdrop = nullptr;
  if (layoutResources) {
    backdrop = &layoutResources->backdrop;
  } else {
    if (!m_plainBackdropMade) {
      m_plainBackdrop = renderBackdrop(m_canvasSize, std::nullopt, m_style, m_ops);
      m_plainBackdropMade = true;
    }
    backdrop = &m_plainBackdrop;
  }
  if (!backdrop->isNull() && backdrop->size() == destination.size() &&
      backdrop->bytesPerLine() == destination.bytesPerLine())
    std::memcpy(destination.bits(), backdrop->constBits(), std::size_t(destination.sizeInBytes()));
  else
    destination.fill(Qt::black);
  if (!layoutResources) {
    QPainter painter(&destination);
    drawCardShadow(painter, pending.layout);
  }
  if (pending.sampleRects.empty() || pending.frame.screen.isNull()) return;

  std::vector<StudioScreenSample> samples;
  double opacity = 1;
  if (pending.settled) {
    for (const QRectF &rect : pending.sampleRects)
      samples.push_back(StudioScreenSample{rect, pending.layout.cardRect, pending.layout.cardCornerRadius});
  } else if (pending.frame.layoutFrame) {
    // Geometry given with the frame is one instant.
    samples.push_back(StudioScreenSample{pending.sampleRects.front(), pending.layout.cardRect, pending.layout.cardCornerRadius});
    opacity = pending.layout.screenOpacity;
  } else {
    // Each sample of a changing layout is clipped to the card of its own time.
    for (const double t : morphSampleTimes(pending.frame.editorTime)) {
      const RecordingStudioLayout layout = frameLayout(t).layout;
      samples.push_back(StudioScreenSample{screenRect(t), layout.cardRect, layout.cardCornerRadius});
    }
    opacity = pending.layout.screenOpacity;
  }
  if (samples.empty()) return;
  if (m_ops) {
    m_ops->drawScreen(destination, pending.frame.screen, samples.data(), int(samples.size()), opacity);
    return;
  }
  // Without the pixel module: the same drawing with QPainter alone.
  QPainter painter(&destination);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter.setOpacity(opacity);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    painter.save();
    painter.setOpacity(opacity / double(k + 1));
    painter.setClipPath(roundedPath(samples[k].cardRect, samples[k].cornerRadius));
    painter.drawImage(samples[k].drawRect, pending.frame.screen);
    painter.restore();
  }
}
