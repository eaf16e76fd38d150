#include "StudioCanvasComposition.h"

#include "media/EditedMoviePlayer.h"
#include "platform/FutureContinuation.h"
#include "studio/export/StudioExportEncoding.h"
#include "studio/render/StudioFrameCompositor.h"
#include "studio/look/RecordingStudioCanvas.h"
#include "studio/model/RecordingStudioModel.h"

#include <QPaintEngine>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A frame's geometry from canvas points to the compositor's pixels.
RecordingCameraLayoutFrame scaled(RecordingCameraLayoutFrame frame, double scale) {
  const auto grown = [scale](const QRectF &rect) { return QRectF(rect.topLeft() * scale, rect.size() * scale); };
  frame.screenRect = grown(frame.screenRect);
  frame.cameraRect = grown(frame.cameraRect);
  frame.cameraCornerRadius *= scale;
  return frame;
}

// Draws a frame made at the canvas's pixel size. At whole device pixels it is
// a plain copy; a fractional origin (a centred canvas) would resample it.
void drawFrame(QPainter &painter, const QRectF &canvas, const QImage &frame,
               const StudioCanvasComposition::Beneath &beneath) {
  const QTransform world = painter.worldTransform();
  if (world.type() > QTransform::TxTranslate || painter.device() == nullptr ||
      painter.device()->devicePixelRatioF() != 1.0 || frame.devicePixelRatio() != 1.0 ||
      frame.size() != canvas.size().toSize()) {
    if (beneath) beneath(painter, QRect());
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
  const QRect replaced(QPoint(int(std::round(origin.x())), int(std::round(origin.y()))), frame.size());
  if (beneath) beneath(painter, replaced);
  painter.save();
  painter.resetTransform();
  // The compositor's frame covers its canvas opaquely: copied, not blended.
  // Seen as the opaque format of the same bytes, it is copied row by row into
  // an opaque window; premultiplied, it went through the engine's fills, which
  // hand their rows to other threads and wait for them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  const bool opaqueTarget = target && target->devType() == QInternal::Image &&
                            static_cast<const QImage *>(target)->format() == QImage::Format_RGB32;
  if (opaqueTarget && frame.format() == QImage::Format_ARGB32_Premultiplied) {
    painter.drawImage(QPointF(replaced.topLeft()), QImage(frame.constBits(), frame.width(), frame.height(),
                                                          frame.bytesPerLine(), QImage::Format_RGB32));
  } else {
    painter.drawImage(QPointF(replaced.topLeft()), frame);
  }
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

StudioFrameCompositor::Frame StudioCanvasComposition::shownPictures(const RecordingStudioModel &model,
                                                                   const CompositorKey &key, double now,
                                                                   const std::optional<GivenGeometry> &given) {
  const EditedMoviePlayer::Frame &pictures = model.player().frame();
  StudioFrameCompositor::Frame frame;
  frame.screen = pictures.screen;
  // While the crop is edited the screen shows alone.
  if (model.style().camera.isVisible && !key.editsCrop) frame.camera = pictures.camera;
  frame.cameraTime = double(pictures.cameraTime.count()) / 1e6;
  frame.editorTime = now;
  const auto location = model.clipTimeline().location(now);
  frame.sourceTime = location ? location->sourceTime : 0;
  if (given) {
    frame.layoutFrame = given->layoutFrame;
    frame.viewport = given->viewport;
  }
  return frame;
}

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
  if (!isEditingVideoCrop && !m_model.isPlaying() && m_model.zoomEnabled())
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

StudioCanvasComposition::Destination StudioCanvasComposition::destination(RecordingCameraLayout::Corner corner,
                                                                          QSizeF canvasSize, double now) const {
  const RecordingCameraLayoutTimeline::State state = m_model.cameraLayoutTimeline().state(now);
  RecordingCameraLayout layout = state.kind == RecordingCameraLayoutTimeline::State::Kind::settled
                                     ? state.layout()
                                     : m_model.style().camera.layout;
  layout.corner = corner;
  const double zoom = m_model.zoomEnabled() ? m_model.viewportTimeline().zoomProgress(now) : 0;
  const RecordingCameraLayoutFrame frame = resolver(baseLayout(canvasSize, false)).frame(layout, zoom);
  return {frame.cameraRect, frame.cameraCornerRadius};
}

RecordingCameraLayout::Corner StudioCanvasComposition::corner(const QRectF &bubble, const QRectF &card) {
  const bool bottom = bubble.center().y() >= card.center().y();
  const bool trailing = bubble.center().x() >= card.center().x();
  using Corner = RecordingCameraLayout::Corner;
  if (bottom) return trailing ? Corner::bottomTrailing : Corner::bottomLeading;
  return trailing ? Corner::topTrailing : Corner::topLeading;
}

StudioCanvasComposition::CompositorKey StudioCanvasComposition::currentKey(QSize pixels, double pixelsPerPoint,
                                                                      bool isEditingVideoCrop) const {
  // An enabled zoom selected while paused shows the whole picture to aim it.
  bool showsWholePicture = false;
  if (!isEditingVideoCrop && !m_model.isPlaying() && m_model.zoomEnabled())
    if (const auto cue = m_model.selectedCue(); cue && cue->isEnabled) showsWholePicture = true;
  return {pixels, showsWholePicture, isEditingVideoCrop, pixelsPerPoint, m_model.previewBackground()};
}

QImage StudioCanvasComposition::exportedFrame(QSize pixels, double pixelsPerPoint, bool isEditingVideoCrop, double now,
                                              const std::optional<GivenGeometry> &given) {
  if (pixels.isEmpty()) return {};
  const Build wanted{currentKey(pixels, pixelsPerPoint, isEditingVideoCrop), m_edit};
  if (!m_compositor || !(m_made == wanted)) {
    request(wanted, now, given);
    return {};
  }
  m_wish.reset();
  StudioFrameCompositor::Frame frame = shownPictures(m_model, wanted.key, now, given);
  const FrameKey key = frameKey(wanted, frame);
  if (m_composed && m_composed->key == key) return m_composed->image;
  if (!m_composing) startComposing(key, std::move(frame));
  else if (!(*m_composing == key)) m_next = Wanted{key, std::move(frame)};
  return {};
}

StudioCanvasComposition::FrameKey StudioCanvasComposition::frameKey(const Build &made,
                                                                    const StudioFrameCompositor::Frame &frame) {
  return {made, frame.editorTime, frame.screen.cacheKey(), frame.camera.cacheKey(), frame.layoutFrame, frame.viewport};
}

void StudioCanvasComposition::startComposing(const FrameKey &key, StudioFrameCompositor::Frame frame) {
  // Composing a 1080p frame with its layers takes longer than a paint may.
  m_composing = key;
  m_next.reset();
  FutureContinuation::whenReady(
      QtConcurrent::run(&m_pool, [compositor = m_compositor, frame = std::move(frame)] { return compositor->compose(frame); }),
      this, [this, key](const QImage &image) {
        m_composing.reset();
        // A frame of a compositor replaced meanwhile is of an older edit or size.
        if (!(key.made == m_made)) {
          m_next.reset();
          return;
        }
        std::optional<Wanted> next = std::exchange(m_next, std::nullopt);
        if (next && next->key.made == m_made) startComposing(next->key, std::move(next->frame));
        if (image.isNull()) return;
        m_composed = Composed{key, image};
        // The compositor hands back the very frame it kept when nothing it draws has changed
        // (a still stretch of the recording): the canvas then has nothing new to show.
        const bool isNew = image.cacheKey() != m_lastExported.cacheKey();
        m_lastExported = image;
        if (isNew) Q_EMIT frameComposed();
      });
}

void StudioCanvasComposition::request(const Build &wish, double now, const std::optional<GivenGeometry> &given) {
  if (m_building) {
    // The running build is either this one or out of date: the newest wish waits for its end.
    if (*m_building == wish)
      m_wish.reset();
    else
      m_wish = Wish{wish.key.pixels, wish.key.editsCrop, wish.key.pixelsPerPoint, now, given};
    return;
  }
  startBuild(Wish{wish.key.pixels, wish.key.editsCrop, wish.key.pixelsPerPoint, now, given});
}

void StudioCanvasComposition::startBuild(const Wish &wanted) {
  m_wish.reset();
  const QSize pixels = wanted.pixels;
  // The configuration is taken now, so the build answers the edit as it stands now.
  const Build wish{currentKey(pixels, wanted.pixelsPerPoint, wanted.editsCrop), m_edit};
  m_building = wish;
  // The motion timeline may still be building: the pool waits for it, never the GUI thread.
  RecordingStudioModel::PendingExportConfiguration pending = m_model.makePendingExportConfiguration();
  RecordingStudioExporter::Configuration &configuration = pending.configuration;
  if (wish.key.background) configuration.style.background = *wish.key.background;
  if (wish.key.showsWholePicture) configuration.viewportTimeline = ViewportTimeline::identity();
  bool showsCamera = configuration.cameraURL.has_value();
  if (wish.key.editsCrop) {
    // The whole uncropped picture fits the card, the screen alone; subtitles stay.
    configuration.videoCropRect = QRectF(0, 0, 1, 1);
    configuration.reframe.reset();
    configuration.fitContentAspect = m_model.sourceVideoAspect();
    configuration.viewportTimeline = ViewportTimeline::identity();
    configuration.motionTimeline = {};
    configuration.textOverlays.clear();
    configuration.imageOverlays.clear();
    showsCamera = false;
  }
  const VideoCompressionSettings &settings = configuration.exportSettings;
  const RecordingExportTiming timing{double(StudioExportEncoding::framesPerSecond(settings)), settings.resolvedMotionBlur()};
  // The pictures on screen now: composing them on the pool readies the backdrop and the layout's caches.
  StudioFrameCompositor::Frame frame = shownPictures(m_model, wish.key, wanted.now, wanted.given);
  FutureContinuation::whenReady(
      QtConcurrent::run(&m_pool,
                        [pending = std::move(pending), pixels, pixelsPerPoint = wish.key.pixelsPerPoint, timing,
                         showsCamera, frame = std::move(frame)]() mutable {
                          const RecordingStudioExporter::Configuration configuration = std::move(pending).finished();
                          MadeCompositor made;
                          made.compositor = std::make_shared<StudioFrameCompositor>(configuration, pixels, timing, showsCamera);
                          made.compositor->setPixelsPerPoint(pixelsPerPoint);
                          made.frame = made.compositor->compose(frame);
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
        if (m_wish) startBuild(*m_wish);
        if (current) Q_EMIT compositorReady();
        else if (!made.frame.isNull()) Q_EMIT intermediateFrameReady();
      });
}

StudioCanvasComposition::Plan StudioCanvasComposition::plan(QSizeF canvasSize, qreal pixelRatio,
                                                            bool isEditingVideoCrop, double now) const {
  Plan plan;
  plan.base = baseLayout(canvasSize, isEditingVideoCrop);
  const RecordingCameraLayoutResolver layoutResolver = resolver(plan.base);
  const RecordingCameraLayoutFrame target = targetFrame(layoutResolver, canvasSize, isEditingVideoCrop, now);
  plan.frame = target;
  plan.view = viewport(isEditingVideoCrop, now);
  const bool morphing = isMorphing();
  if (morphing) {
    const double progress = morphProgress(double(m_clock.elapsed() - m_morph->start) / 1000);
    plan.frame = RecordingCameraLayoutFrame::interpolate(m_morph->from, target, progress);
    plan.view = blend(m_morph->fromViewport, plan.view, progress);
  }
  // The export's own compositor at the canvas's pixel size draws every state;
  // a glide, a dragged bubble and the crop's whole picture are handed to it as geometry.
  plan.pixels = (canvasSize * pixelRatio).toSize();
  if (isEditingVideoCrop || morphing || m_bubbleOffset) {
    RecordingCameraLayoutFrame shown = plan.frame;
    if (m_bubbleOffset) shown.cameraRect.translate(*m_bubbleOffset);
    plan.given =
        GivenGeometry{scaled(shown, canvasSize.width() > 0 ? plan.pixels.width() / canvasSize.width() : 1.0), plan.view};
  }
  return plan;
}

bool StudioCanvasComposition::prepare(QSizeF canvasSize, qreal pixelRatio, bool isEditingVideoCrop, double now) {
  const Plan wanted = plan(canvasSize, pixelRatio, isEditingVideoCrop, now);
  const QImage image = exportedFrame(wanted.pixels, pixelRatio, isEditingVideoCrop, now, wanted.given);
  return !image.isNull() && image.cacheKey() != m_lastExported.cacheKey();
}

bool StudioCanvasComposition::compose(QPainter &painter, QSizeF canvasSize, bool isEditingVideoCrop, double now,
                                      const Beneath &beneath) {
  const QRectF canvas(QPointF(0, 0), canvasSize);
  const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const Plan wanted = plan(canvasSize, scale, isEditingVideoCrop, now);
  m_lastFrame = wanted.frame;
  m_shownViewport = wanted.view;
  m_lastLayout = wanted.base.applying(wanted.frame);

  m_lastFrameWasExported = false;
  m_lastFrameIsCurrent = false;
  const QImage exported = exportedFrame(wanted.pixels, scale, isEditingVideoCrop, now, wanted.given);
  if (!exported.isNull()) {
    drawFrame(painter, canvas, exported, beneath);
    m_lastExported = exported;
    m_lastFrameIsCurrent = true;
    m_lastFrameWasExported = !wanted.given;
  } else if (!m_lastExported.isNull()) {
    // The frame, or the compositor for this edit or size, is on its way: the last frame stays meanwhile.
    drawFrame(painter, canvas, m_lastExported, beneath);
  } else if (beneath) {
    beneath(painter, QRect());
  }
  return !m_lastExported.isNull();
}
