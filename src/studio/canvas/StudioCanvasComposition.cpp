#include "StudioCanvasComposition.h"

#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "media/EditedMoviePlayer.h"
#include "platform/FutureContinuation.h"
#include "studio/export/StudioExportEncoding.h"
#include "studio/render/StudioFrameCompositor.h"
#include "studio/lanes/RecordingImageOverlay.h"
#include "studio/look/RecordingStudioCanvas.h"
#include "studio/model/RecordingStudioModel.h"
#include "studio/motion/RecordingTextOverlayRenderer.h"
#include "studio/motion/SubtitleBarRenderer.h"
#include "ui/Drawing.h"

#include <QDir>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

// What the compositor is given for the picture on screen at `now`.
StudioFrameCompositor::Frame shownPictures(const RecordingStudioModel &model, bool cutoutDrawsCamera, double now) {
  const EditedMoviePlayer::Frame &pictures = model.player().frame();
  StudioFrameCompositor::Frame frame;
  frame.screen = pictures.screen;
  // Where the live cut-out draws the person, the frame leaves the camera out.
  if (model.style().camera.isVisible && !cutoutDrawsCamera) frame.camera = pictures.camera;
  frame.cameraTime = double(pictures.cameraTime.count()) / 1e6;
  frame.editorTime = now;
  const auto location = model.clipTimeline().location(now);
  frame.sourceTime = location ? location->sourceTime : 0;
  return frame;
}

// Draws a frame made at the canvas's pixel size. At whole device pixels it is
// a plain copy; a fractional origin (a centred canvas) would resample it.
void drawFrame(QPainter &painter, const QRectF &canvas, const QImage &frame) {
  const QTransform world = painter.worldTransform();
  const QSizeF size = QSizeF(frame.size()) / frame.devicePixelRatio();
  if (world.type() > QTransform::TxTranslate || painter.device() == nullptr ||
      painter.device()->devicePixelRatioF() != 1.0 || frame.devicePixelRatio() != 1.0 ||
      frame.size() != canvas.size().toSize()) {
    // A frame kept until the compositor for this size arrives, or a scaled
    // device: a plain scaling keeps the paint short, and is exact at one
    // device pixel per frame pixel.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(canvas, frame);
    painter.restore();
    return;
  }
  const QPointF origin = world.map(canvas.topLeft());
  painter.save();
  painter.resetTransform();
  // The compositor's frame covers its canvas opaquely: copied, not blended.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QRectF(QPointF(std::round(origin.x()), std::round(origin.y())), size), frame);
  painter.restore();
}

// A compositor built on the pool with the frame it composed there, so the
// first frame of an edit costs the GUI thread nothing.
struct MadeCompositor {
  std::shared_ptr<StudioFrameCompositor> compositor;
  StudioFrameCompositor::Frame firstFrame;
  QImage frame;
};

}  // namespace

StudioCanvasComposition::StudioCanvasComposition(RecordingStudioModel &model, QThreadPool &pool)
    : m_model(model), m_pool(pool) {
  m_clock.start();
}

StudioCanvasComposition::~StudioCanvasComposition() = default;

void StudioCanvasComposition::invalidate() { ++m_edit; }

RecordingStudioLayout StudioCanvasComposition::baseLayout(QSizeF canvasSize, bool isEditingVideoCrop) const {
  const bool uniform = m_model.exportAspect() == ExportAspectPreset::original;
  if (isEditingVideoCrop)
    return RecordingStudioCanvas::make(canvasSize, m_model.style(), uniform, m_model.sourceVideoAspect(),
                                       RecordingStudioCanvas::ContentMode::fit, QRectF(0, 0, 1, 1));
  const std::optional<double> aspect =
      m_model.videoSize().height() > 0 ? std::optional(m_model.sourceVideoAspect()) : std::nullopt;
  return RecordingStudioCanvas::make(canvasSize, m_model.style(), uniform, aspect, m_model.previewContentMode(),
                                     m_model.videoCropRect());
}

double StudioCanvasComposition::cameraAspect(double aspect) {
  if (!std::isfinite(aspect) || !(aspect > 0)) return 16.0 / 9.0;
  return std::clamp(aspect, 0.3, 3.5);
}

RecordingCameraLayoutResolver StudioCanvasComposition::resolver(const RecordingStudioLayout &base) const {
  const RecordingStudioStyle &style = m_model.style();
  return RecordingCameraLayoutResolver::make(base, m_model.hasCameraVideo() && style.camera.isVisible,
                                             cameraAspect(m_model.cameraVideoAspect()), style.padding,
                                             style.camera.roundness, style.camera.shrinksDuringZoom,
                                             style.camera.zoomShrinkAmount);
}

RecordingCameraLayoutFrame StudioCanvasComposition::targetFrame(const RecordingCameraLayoutResolver &resolver,
                                                                QSizeF canvasSize, bool isEditingVideoCrop,
                                                                double now) const {
  if (isEditingVideoCrop) return resolver.frame(RecordingCameraLayout::screenOnly(), 0);
  if (auto frame = m_model.motionTimeline().layoutFrame(now, canvasSize)) return *frame;
  const double progress = m_model.zoomEnabled() ? m_model.viewportTimeline().zoomProgress(now) : 0;
  return resolver.frame(m_model.cameraLayoutTimeline().state(now), progress);
}

ViewportFrame StudioCanvasComposition::viewport(bool isEditingVideoCrop, double now) const {
  if (isEditingVideoCrop) return {};
  // An enabled zoom selected while paused shows the whole picture to aim it.
  if (!m_model.isPlaying() && m_model.zoomEnabled())
    if (const auto cue = m_model.selectedCue(); cue && cue->isEnabled) return {};
  return m_model.previewViewportFrame(now);
}

StudioCanvasGeometry StudioCanvasComposition::geometry(QSizeF canvasSize, bool isEditingVideoCrop, double now) const {
  const RecordingStudioLayout base = baseLayout(canvasSize, isEditingVideoCrop);
  const RecordingStudioLayout layout = base.applying(targetFrame(resolver(base), canvasSize, isEditingVideoCrop, now));
  return {canvasSize, layout, pictureRect(layout, viewport(isEditingVideoCrop, now))};
}

QRectF StudioCanvasComposition::pictureRect(const RecordingStudioLayout &layout, const ViewportFrame &viewport) {
  const double m = viewport.magnification;
  const QSizeF size = layout.contentFillSize * m;
  const QPointF centre = layout.cardRect.center();
  return {centre.x() - viewport.anchor.x() * size.width(), centre.y() - viewport.anchor.y() * size.height(), size.width(),
          size.height()};
}

double StudioCanvasComposition::morphProgress(double seconds) {
  const double x = std::clamp(seconds / kMorphSeconds, 0.0, 1.0);
  return (1 - std::exp(-7.5 * x) * (1 + 7.5 * x)) / 0.9952987828537434;
}

ViewportFrame StudioCanvasComposition::blend(const ViewportFrame &from, const ViewportFrame &to, double progress) {
  return {from.magnification + (to.magnification - from.magnification) * progress,
          from.anchor + (to.anchor - from.anchor) * progress};
}

std::optional<StudioCanvasComposition::LayoutMorph> StudioCanvasComposition::startMorph() {
  if (!m_lastFrame) return std::nullopt;
  return startMorph(*m_lastFrame);
}

std::optional<StudioCanvasComposition::LayoutMorph>
StudioCanvasComposition::startMorph(const RecordingCameraLayoutFrame &from) {
  m_morph = LayoutMorph{QUuid::createUuid(), from, m_shownViewport, m_clock.elapsed()};
  return m_morph;
}

void StudioCanvasComposition::endMorph(const LayoutMorph &morph) {
  if (m_morph == morph) m_morph.reset();
}

bool StudioCanvasComposition::isMorphing() const {
  return m_morph && m_clock.elapsed() - m_morph->start < qint64(kMorphSeconds * 1000);
}

bool StudioCanvasComposition::isBubbleMovable(bool isEditingVideoCrop, double now) const {
  if (isEditingVideoCrop || m_model.isPlaying() || isMorphing()) return false;
  const RecordingCameraLayoutTimeline::State state = m_model.cameraLayoutTimeline().state(now);
  return state.kind == RecordingCameraLayoutTimeline::State::Kind::settled &&
         state.layout().kind == RecordingCameraLayout::Kind::pictureInPicture;
}

RecordingCameraLayout::Corner StudioCanvasComposition::corner(const QRectF &bubble, const QRectF &card) {
  const bool bottom = bubble.center().y() >= card.center().y();
  const bool trailing = bubble.center().x() >= card.center().x();
  using Corner = RecordingCameraLayout::Corner;
  if (bottom) return trailing ? Corner::bottomTrailing : Corner::bottomLeading;
  return trailing ? Corner::topTrailing : Corner::topLeading;
}

void StudioCanvasComposition::paintGround(QPainter &painter, QSizeF canvasSize, const RecordingStudioLayout &layout,
                                          double shadow, const AnnotationBackgroundStyle &background) {
  const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QSize pixels = (canvasSize * scale).toSize();
  // A wallpaper is decoded on the pool; until it comes the ground goes without it.
  const auto *wallpaperFill = std::get_if<AnnotationCustomWallpaper>(&background.fill);
  const std::optional<QImage> *wallpaperImage = wallpaperFill ? &wallpaper(wallpaperFill->url, pixels) : nullptr;
  const qint64 wallpaperKey =
      !wallpaperImage || !*wallpaperImage ? 0 : (*wallpaperImage)->isNull() ? -1 : (*wallpaperImage)->cacheKey();
  const bool same = m_ground.pixels == pixels && m_ground.card == layout.cardRect &&
                    m_ground.cornerRadius == layout.cardCornerRadius && m_ground.shadow == shadow &&
                    m_ground.screenOpacity == layout.screenOpacity && m_ground.background == background &&
                    m_ground.wallpaper == wallpaperKey && !m_ground.image.isNull();
  if (!same) {
    // Backgrounds and blurred shadows are costly: they are drawn again only when they change.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter ground(&image);
    ground.setRenderHint(QPainter::Antialiasing);
    const QRectF canvas(QPointF(0, 0), canvasSize);
    if (!wallpaperImage)
      AnnotationBackgroundRenderer::drawBackground(background, canvas, ground);
    else if (*wallpaperImage)
      AnnotationBackgroundRenderer::drawWallpaper(**wallpaperImage, canvas, ground);
    const double d = std::min(canvasSize.width(), canvasSize.height());
    if (shadow > 0 && layout.screenOpacity > 0.001 && !layout.cardRect.isEmpty()) {
      ground.setOpacity(layout.screenOpacity);
      Drawing::shadow(ground, Drawing::continuousRoundedRect(layout.cardRect, layout.cardCornerRadius),
                      QColor::fromRgbF(0, 0, 0, float(std::clamp(shadow * 0.55, 0.0, 1.0))), 0.045 * d * shadow,
                      QPointF(0, 0.016 * d * shadow));
    }
    ground.end();
    m_ground = Ground{pixels, layout.cardRect, layout.cardCornerRadius, shadow,
                      layout.screenOpacity, image, background, wallpaperKey};
  }
  painter.drawImage(QPointF(0, 0), m_ground.image);
}

const std::optional<QImage> &StudioCanvasComposition::wallpaper(const QUrl &url, QSize pixels) {
  if (m_wallpaper && m_wallpaper->url == url && m_wallpaper->pixels == pixels) return m_wallpaper->image;
  // While a window is resized, the last size of the file stands in.
  std::optional<QImage> standIn = m_wallpaper && m_wallpaper->url == url ? m_wallpaper->image : std::nullopt;
  m_wallpaper = Wallpaper{url, pixels, std::move(standIn)};
  FutureContinuation::whenReady(
      QtConcurrent::run(&m_pool,
                        [url, pixels] { return AnnotationBackgroundRenderer::loadImageForAspectFill(url, QSizeF(pixels)); }),
      this, [this, url, pixels](const QImage &image) {
        // Another file or size asked for since is on its way instead.
        if (!m_wallpaper || m_wallpaper->url != url || m_wallpaper->pixels != pixels) return;
        m_wallpaper->image = image;
        Q_EMIT wallpaperReady();
      });
  return m_wallpaper->image;
}

StudioCanvasComposition::CompositorKey StudioCanvasComposition::currentKey(QSize pixels) const {
  // An enabled zoom selected while paused shows the whole picture to aim it.
  bool showsWholePicture = false;
  if (!m_model.isPlaying() && m_model.zoomEnabled())
    if (const auto cue = m_model.selectedCue(); cue && cue->isEnabled) showsWholePicture = true;
  return {pixels, showsWholePicture, m_model.previewBackground()};
}

QImage StudioCanvasComposition::exportedFrame(QSize pixels, double now) {
  if (pixels.isEmpty()) return {};
  const Build wanted{currentKey(pixels), m_edit};
  if (!m_compositor || !(m_made == wanted)) {
    request(wanted, now);
    return {};
  }
  m_wish.reset();
  StudioFrameCompositor::Frame frame = shownPictures(m_model, m_cutoutDrawsCamera, now);
  const FrameKey key = frameKey(wanted, frame);
  if (m_composed && m_composed->key == key) return m_composed->image;
  if (!m_composing) startComposing(key, std::move(frame));
  return {};
}

StudioCanvasComposition::FrameKey StudioCanvasComposition::frameKey(const Build &made,
                                                                    const StudioFrameCompositor::Frame &frame) {
  return {made, frame.editorTime, frame.screen.cacheKey(), frame.camera.cacheKey()};
}

void StudioCanvasComposition::startComposing(const FrameKey &key, StudioFrameCompositor::Frame frame) {
  // Composing a 1080p frame with its layers takes longer than a paint may.
  m_composing = key;
  FutureContinuation::whenReady(
      QtConcurrent::run(&m_pool, [compositor = m_compositor, frame = std::move(frame)] { return compositor->compose(frame); }),
      this, [this, key](const QImage &image) {
        m_composing.reset();
        // A frame of a compositor replaced meanwhile is of an older edit or size.
        if (!(key.made == m_made) || image.isNull()) return;
        m_composed = Composed{key, image};
        m_lastExported = image;
        Q_EMIT frameComposed();
      });
}

void StudioCanvasComposition::request(const Build &wish, double now) {
  if (m_building) {
    // The running build is either this one or out of date: the newest wish waits for its end.
    if (*m_building == wish)
      m_wish.reset();
    else
      m_wish = std::pair(wish.key.pixels, now);
    return;
  }
  startBuild(wish.key.pixels, now);
}

void StudioCanvasComposition::startBuild(QSize pixels, double now) {
  m_wish.reset();
  // The configuration is taken now, so the build answers the edit as it stands now.
  const Build wish{currentKey(pixels), m_edit};
  m_building = wish;
  // The motion timeline may still be building: the pool waits for it, never the GUI thread.
  RecordingStudioModel::PendingExportConfiguration pending = m_model.makePendingExportConfiguration();
  RecordingStudioExporter::Configuration &configuration = pending.configuration;
  if (wish.key.background) configuration.style.background = *wish.key.background;
  if (wish.key.showsWholePicture) configuration.viewportTimeline = ViewportTimeline::identity();
  const VideoCompressionSettings &settings = configuration.exportSettings;
  const RecordingExportTiming timing{double(StudioExportEncoding::framesPerSecond(settings)), settings.resolvedMotionBlur()};
  // The pictures on screen now: composing them on the pool readies the backdrop and the layout's caches.
  StudioFrameCompositor::Frame frame = shownPictures(m_model, m_cutoutDrawsCamera, now);
  FutureContinuation::whenReady(
      QtConcurrent::run(&m_pool,
                        [pending = std::move(pending), pixels, timing, frame = std::move(frame)]() mutable {
                          const RecordingStudioExporter::Configuration configuration = std::move(pending).finished();
                          MadeCompositor made;
                          made.compositor = std::make_shared<StudioFrameCompositor>(
                              configuration, pixels, timing, configuration.cameraURL.has_value());
                          if (!frame.screen.isNull()) made.frame = made.compositor->compose(frame);
                          made.firstFrame = frame;
                          return made;
                        }),
      this, [this, wish](const MadeCompositor &made) {
        m_building.reset();
        const bool current = wish.edit == m_edit;
        if (current) {
          m_compositor = made.compositor;
          m_made = wish;
          m_composed.reset();
          if (!made.frame.isNull()) m_composed = Composed{frameKey(wish, made.firstFrame), made.frame};
        }
        // Builds end in the order they began, so this frame is of a newer edit
        // than the one on screen: during a drag the picture follows the edits
        // it can keep up with. A compositor for an older edit composes nothing more.
        if (!made.frame.isNull()) m_lastExported = made.frame;
        // Whatever was wished for meanwhile is built next.
        if (m_wish) startBuild(m_wish->first, m_wish->second);
        if (current) Q_EMIT compositorReady();
        else if (!made.frame.isNull()) Q_EMIT intermediateFrameReady();
      });
}

bool StudioCanvasComposition::compose(QPainter &painter, QSizeF canvasSize, bool isEditingVideoCrop, double now) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF canvas(QPointF(0, 0), canvasSize);
  painter.setClipRect(canvas);
  const AnnotationBackgroundStyle background = m_model.previewBackground().value_or(m_model.style().background);

  const RecordingStudioLayout base = baseLayout(canvasSize, isEditingVideoCrop);
  const RecordingCameraLayoutResolver layoutResolver = resolver(base);
  const RecordingCameraLayoutFrame target = targetFrame(layoutResolver, canvasSize, isEditingVideoCrop, now);
  RecordingCameraLayoutFrame frame = target;
  ViewportFrame view = viewport(isEditingVideoCrop, now);
  const bool morphing = isMorphing();
  if (morphing) {
    const double progress = morphProgress(double(m_clock.elapsed() - m_morph->start) / 1000);
    frame = RecordingCameraLayoutFrame::interpolate(m_morph->from, target, progress);
    view = blend(m_morph->fromViewport, view, progress);
  }
  m_lastFrame = frame;
  m_shownViewport = view;
  const RecordingStudioLayout layout = base.applying(frame);
  m_lastLayout = layout;

  m_lastFrameWasExported = false;
  if (!isEditingVideoCrop && !morphing && !m_bubbleOffset && !m_model.player().frame().screen.isNull()) {
    // The export's own frame at the canvas's pixel size.
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage exported = exportedFrame((canvasSize * scale).toSize(), now);
    if (!exported.isNull()) {
      drawFrame(painter, canvas, exported);
      m_lastExported = exported;
      m_lastFrameWasExported = true;
    } else if (!m_lastExported.isNull()) {
      // The frame, or the compositor for this edit or size, is on its way: the last frame stays meanwhile.
      drawFrame(painter, canvas, m_lastExported);
    }
    painter.restore();
    return !m_lastExported.isNull();
  }
  paintTransient(painter, canvasSize, isEditingVideoCrop, now, layout, view, background);
  painter.restore();
  return true;
}

void StudioCanvasComposition::paintTransient(QPainter &painter, QSizeF canvasSize, bool isEditingVideoCrop, double now,
                                             const RecordingStudioLayout &layout, const ViewportFrame &view,
                                             const AnnotationBackgroundStyle &background) {
  const EditedMoviePlayer::Frame &pictures = m_model.player().frame();

  // The screen card: shadow, then the picture moved by the viewport and clipped to the card.
  const double shadow = background.isNone() ? 0 : m_model.style().shadow;
  const QPainterPath card = Drawing::continuousRoundedRect(layout.cardRect, layout.cardCornerRadius);
  paintGround(painter, canvasSize, layout, shadow, background);
  if (layout.screenOpacity > 0.001 && !layout.cardRect.isEmpty()) {
    painter.setOpacity(layout.screenOpacity);
    painter.save();
    painter.setClipPath(card, Qt::IntersectClip);
    painter.fillPath(card, Qt::black);
    if (!pictures.screen.isNull()) {
      const QRectF picture = pictureRect(layout, view);
      const QRectF crop = layout.contentCropRect;
      const QSizeF source = pictures.screen.size();
      const QRectF sourceRect(crop.x() * source.width(), crop.y() * source.height(), crop.width() * source.width(),
                              crop.height() * source.height());
      painter.drawImage(picture, pictures.screen, sourceRect);
    }
    painter.restore();
    painter.setOpacity(1);
  }

  // The camera bubble in its layout.
  if (!isEditingVideoCrop && m_model.hasCameraVideo() && m_model.style().camera.isVisible &&
      layout.bubbleRect.width() > 0 && layout.cameraOpacity > 0.001 && !pictures.camera.isNull()) {
    painter.save();
    const bool givesWay = m_cutoutDrawsCamera && layout.cameraCutout > 0.001;
    painter.setOpacity(layout.cameraOpacity * (givesWay ? 1 - std::clamp(layout.cameraCutout, 0.0, 1.0) : 1.0));
    const QRectF bubbleRect = layout.bubbleRect.translated(m_bubbleOffset.value_or(QPointF()));
    const QPainterPath bubble = Drawing::continuousRoundedRect(bubbleRect, layout.bubbleCornerRadius);
    painter.setClipPath(bubble, Qt::IntersectClip);
    painter.drawImage(AnnotationBackgroundRenderer::aspectFillRect(pictures.camera.size(), bubbleRect), pictures.camera);
    painter.restore();
  }

  // Image and text overlays and subtitles on the canvas.
  if (!isEditingVideoCrop) {
    const auto location = m_model.clipTimeline().location(now);
    const double sourceTime = location ? location->sourceTime : 0;
    if (m_model.session()) {
      const QDir media(m_model.session()->filePath(QStringLiteral("media")));
      for (const RecordingImageOverlay &overlay : m_model.images(now)) {
        // A picture not decoded yet is drawn by a later frame.
        const auto picture = m_model.overlayImages().cached(media.filePath(overlay.fileName));
        if (!picture || picture->frames().empty()) continue;
        const double width = overlay.width * canvasSize.width();
        const double height = width / std::max(0.01, overlay.aspect);
        painter.save();
        painter.setOpacity(std::clamp(overlay.opacity, 0.0, 1.0));
        painter.translate(overlay.center.x() * canvasSize.width(), overlay.center.y() * canvasSize.height());
        painter.rotate(overlay.rotation);
        painter.drawImage(QRectF(-width / 2, -height / 2, width, height), picture->frame(sourceTime - overlay.start));
        painter.restore();
      }
    }
    for (const RecordingTextOverlay &text : m_model.texts(now))
      RecordingTextOverlayRenderer::draw(painter, text, sourceTime - text.start, text.end - text.start, canvasSize);
  }
  if (const auto subtitle = m_model.subtitleText(now))
    SubtitleBarRenderer::draw(painter, canvasSize, *subtitle, m_model.subtitleKaraokeLine(now), m_model.subtitleStyle());
}
