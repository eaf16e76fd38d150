#include "StudioFrameCompositor.h"

#include "studio/render/StudioFrameCompositorParts.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/lanes/RecordingImageOverlay.h"
#include "studio/look/RecordingStudioCanvas.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioCameraMatteTrack.h"

#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

constexpr double kVisible = 0.001;

bool environmentIsOne(const char *name) { return qgetenv(name) == QByteArrayLiteral("1"); }

}  // namespace

struct StudioFramePool::Slot {
  std::unique_ptr<uchar[]> pixels;
  std::atomic<bool> inUse{false};
};

QImage StudioFramePool::acquire() {
  const qsizetype bytesPerLine = qsizetype(m_size.width()) * 4;
  const auto wrap = [this, bytesPerLine](const std::shared_ptr<Slot> &slot) {
    // The last copy of the image hands the slot back, on whichever thread lets go of it.
    auto *holder = new std::shared_ptr<Slot>(slot);
    return QImage(
        slot->pixels.get(), m_size.width(), m_size.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied,
        [](void *info) {
          auto *held = static_cast<std::shared_ptr<Slot> *>(info);
          (*held)->inUse = false;
          delete held;
        },
        holder);
  };
  std::lock_guard lock(m_lock);
  for (const auto &slot : m_slots) {
    bool expected = false;
    if (slot->inUse.compare_exchange_strong(expected, true)) return wrap(slot);
  }
  if (m_size.isEmpty()) return {};
  if (m_slots.size() >= kCapacity) return QImage(m_size, QImage::Format_ARGB32_Premultiplied);
  auto slot = std::make_shared<Slot>();
  slot->pixels.reset(new (std::nothrow) uchar[std::size_t(bytesPerLine) * std::size_t(m_size.height())]);
  if (!slot->pixels) return {};
  slot->inUse = true;
  m_slots.push_back(slot);
  return wrap(slot);
}

int StudioFramePool::allocatedCount() const {
  std::lock_guard lock(m_lock);
  return int(m_slots.size());
}

StudioFrameCompositor::Switches StudioFrameCompositor::switchesFromEnvironment() {
  Switches switches;
  switches.bypassFrameCache = environmentIsOne("GLIMMORA_EXPORT_BYPASS_FRAME_CACHE");
  switches.bypassScreenCache = environmentIsOne("GLIMMORA_EXPORT_BYPASS_SCREEN_CACHE");
  switches.forceProcessor = qgetenv("GLIMMORA_EXPORT_RENDERER") == QByteArrayLiteral("cpu");
  return switches;
}

StudioFrameCompositor::StudioFrameCompositor(const RecordingStudioExporter::Configuration &configuration,
                                             QSize canvasSize, RecordingExportTiming timing, bool showsCamera,
                                             Switches switches)
    : m_canvasSize(canvasSize), m_timing(timing), m_switches(switches), m_ops(studioFrameOps()),
      m_kernelPool(std::make_unique<render::StudioKernelPool>()),
      m_style(configuration.style), m_videoCropRect(RecordingVideoCropGeometry::sanitized(configuration.videoCropRect)),
      m_layoutTimeline(configuration.cameraLayoutTimeline), m_viewportTimeline(configuration.viewportTimeline),
      m_pointerTimeline(configuration.style.hidesCursor ? std::nullopt : configuration.pointerTimeline),
      m_showsPressEffects(configuration.showsPressEffects), m_keystrokeTimeline(configuration.keystrokeTimeline),
      m_keystrokePlacement(configuration.keystrokePlacement), m_speedBadgeTimeline(configuration.speedBadgeTimeline),
      m_speedBadgePlacement(configuration.speedBadgePlacement), m_subtitleTimeline(configuration.subtitleTimeline),
      m_subtitleStyle(configuration.subtitleStyle), m_karaokeTimeline(configuration.karaokeTimeline),
      m_reframe(configuration.reframe), m_motionTimeline(configuration.motionTimeline),
      m_textOverlays(configuration.textOverlays),
      m_imageOverlays(configuration.mediaDirectory ? configuration.imageOverlays : std::vector<RecordingImageOverlay>{}),
      m_mediaDirectory(configuration.mediaDirectory ? configuration.mediaDirectory->toLocalFile() : QString()),
      m_pointerScale(configuration.style.cursorScale), m_overlayImages(std::make_unique<RecordingOverlayImageStore>()) {
  const QSizeF canvas(canvasSize);
  const std::optional<double> contentAspect =
      m_reframe ? std::optional<double>(m_reframe->sourceAspect) : configuration.fitContentAspect;
  const auto mode = m_reframe ? RecordingStudioCanvas::ContentMode::fill : RecordingStudioCanvas::ContentMode::fit;
  m_baseLayout = RecordingStudioCanvas::make(canvas, m_style, configuration.usesUniformPadding, contentAspect, mode,
                                             m_videoCropRect);
  const double cameraAspect = configuration.cameraAspect.value_or(std::nan(""));
  m_resolver = RecordingCameraLayoutResolver::make(m_baseLayout, showsCamera, cameraAspect, m_style.padding,
                                                   m_style.camera.roundness, m_style.camera.shrinksDuringZoom,
                                                   m_style.camera.zoomShrinkAmount);
  m_layout = m_baseLayout;
}

StudioFrameCompositor::StudioFrameCompositor(const RecordingStudioExporter::Configuration &configuration,
                                             QSize canvasSize, RecordingExportTiming timing, bool showsCamera)
    : StudioFrameCompositor(configuration, canvasSize, timing, showsCamera, Switches{}) {}

StudioFrameCompositor::~StudioFrameCompositor() = default;

void StudioFrameCompositor::setCameraMattes(std::shared_ptr<render::StudioCameraMatteTrack> mattes) {
  m_cameraMattes = std::move(mattes);
}

StudioFrameCompositor::FrameLayout StudioFrameCompositor::frameLayout(double editorTime) const {
  FrameLayout result;
  const QSizeF canvas(m_canvasSize);
  if (const auto frame = m_motionTimeline.layoutFrame(editorTime, canvas)) {
    result.layout = m_baseLayout.applying(*frame);
    const auto sample = m_motionTimeline.sample(editorTime);
    if (sample && sample->isLayoutSettled) {
      const auto state = m_layoutTimeline.state(editorTime);
      const RecordingCameraLayout &layout =
          state.kind == RecordingCameraLayoutTimeline::State::Kind::settled ? state.layout() : state.to;
      result.settled = SettledLayout{layout, sample->isZoomed};
    }
    return result;
  }
  const auto state = m_layoutTimeline.state(editorTime);
  const double zoomProgress = m_viewportTimeline.zoomProgress(editorTime);
  result.layout = m_resolver.base.applying(m_resolver.frame(state, zoomProgress));
  if (state.kind != RecordingCameraLayoutTimeline::State::Kind::settled) return result;
  const RecordingCameraLayout &layout = state.layout();
  using Kind = RecordingCameraLayout::Kind;
  if (layout.kind != Kind::pictureInPicture && layout.kind != Kind::cutout) {
    result.settled = SettledLayout{layout, false};
    return result;
  }
  const double zoomed = m_resolver.zoomedCameraScale;
  const double scale = 1 - (1 - zoomed) * std::clamp(zoomProgress, 0.0, 1.0);
  if (std::abs(scale - 1) < 1e-4)
    result.settled = SettledLayout{layout, false};
  else if (std::abs(scale - zoomed) < 1e-4)
    result.settled = SettledLayout{layout, true};
  return result;
}

ViewportFrame StudioFrameCompositor::viewportFrame(double editorTime) const {
  if (const auto &base = m_motionTimeline.base()) {
    if (const auto sample = m_motionTimeline.sample(editorTime)) {
      const RecordingStudioLayout applied = base->applying(sample->frame);
      const QRectF draw = sample->drawRect;
      const QRectF screen = sample->frame.screenRect;
      if (applied.contentFillSize.width() > 0 && draw.width() > 0 && draw.height() > 0)
        return ViewportFrame{draw.width() / applied.contentFillSize.width(),
                             QPointF((screen.center().x() - draw.left()) / draw.width(),
                                     (screen.center().y() - draw.top()) / draw.height())};
    }
  }
  const ViewportFrame frame = m_reframe ? m_reframe->frame(editorTime) : m_viewportTimeline.frame(editorTime);
  return RecordingVideoCropGeometry::viewport(frame, m_videoCropRect);
}

QRectF StudioFrameCompositor::screenRect(double editorTime) const {
  return screenRect(frameLayout(editorTime).layout, viewportFrame(editorTime));
}

QRectF StudioFrameCompositor::screenRect(const RecordingStudioLayout &layout, const ViewportFrame &viewport) {
  const QSizeF size(layout.contentFillSize.width() * viewport.magnification,
                    layout.contentFillSize.height() * viewport.magnification);
  const QPointF centre = layout.cardRect.center();
  return QRectF(centre.x() - viewport.anchor.x() * size.width(), centre.y() - viewport.anchor.y() * size.height(),
                size.width(), size.height());
}

std::vector<double> StudioFrameCompositor::morphSampleTimes(double editorTime) const {
  std::vector<double> times = m_timing.sampleTimes(editorTime, [this](double t) { return screenRect(t); });
  const std::size_t count = times.size();
  if (count <= 8) return times;
  std::vector<double> thinned;
  for (std::size_t i = 0; i < 8; ++i) thinned.push_back(times[(count - 1) * i / 7]);
  return thinned;
}

std::vector<double> StudioFrameCompositor::morphCameraSampleTimes(double editorTime) const {
  if (frameLayout(editorTime).layout.cameraOpacity < 0.999) return {editorTime};
  std::vector<double> times =
      m_timing.sampleTimes(editorTime, [this](double t) { return frameLayout(t).layout.bubbleRect; });
  const std::size_t count = times.size();
  if (count < 5) return times;
  return {times[0], times[(count - 1) / 3], times[2 * (count - 1) / 3], times[count - 1]};
}

QPainterPath StudioFrameCompositor::roundedPath(const QRectF &rect, double radius) {
  QPainterPath path;
  const double k = std::min(std::min(rect.width(), rect.height()) * 0.5, radius);
  if (k > 0.5)
    path.addRoundedRect(rect, k, k);
  else
    path.addRect(rect);
  return path;
}

QRectF StudioFrameCompositor::cameraFillRect(QSizeF cameraSize, const QRectF &bubble) {
  if (!(cameraSize.width() > 0) || !(cameraSize.height() > 0)) return bubble;
  const double scale = std::max(bubble.width() / cameraSize.width(), bubble.height() / cameraSize.height());
  const QSizeF size(cameraSize.width() * scale, cameraSize.height() * scale);
  return QRectF(bubble.center().x() - size.width() * 0.5, bubble.center().y() - size.height() * 0.5, size.width(),
                size.height());
}

StudioFrameCompositor::LayoutResources &StudioFrameCompositor::resources(const SettledLayout &settled,
                                                                        const RecordingStudioLayout &layout) {
  for (auto entry = m_layoutResources.begin(); entry != m_layoutResources.end(); ++entry) {
    if (!(entry->first == settled)) continue;
    // The most recently used goes last.
    std::rotate(entry, entry + 1, m_layoutResources.end());
    return *m_layoutResources.back().second;
  }
  auto made = std::make_unique<LayoutResources>();
  made->layout = layout;
  made->backdrop = renderBackdrop(m_canvasSize, layout.screenOpacity > kVisible ? std::optional(layout) : std::nullopt,
                                  m_style, m_ops);
  ++m_statistics.backdropsRendered;
  if (m_layoutResources.size() >= 2) m_layoutResources.erase(m_layoutResources.begin());
  m_layoutResources.emplace_back(settled, std::move(made));
  return *m_layoutResources.back().second;
}

std::optional<StudioFrameCompositor::ComposedFrameState> StudioFrameCompositor::composedState(
    const Frame &frame, const FrameLayout &geometry, const std::vector<QRectF> &sampleRects) const {
  if (m_switches.bypassFrameCache || !geometry.settled || sampleRects.size() >= 2 || frame.viewport) return std::nullopt;
  const double t = frame.sourceTime;
  const auto active = [t](const auto &item) { return item.start <= t && t < item.end; };
  if (std::any_of(m_textOverlays.begin(), m_textOverlays.end(), active)) return std::nullopt;
  if (std::any_of(m_imageOverlays.begin(), m_imageOverlays.end(), active)) return std::nullopt;
  const RecordingStudioLayout &layout = geometry.layout;
  const bool screenShown = layout.screenOpacity > kVisible;
  ComposedFrameState state;
  if (screenShown && !frame.screen.isNull()) state.screen = frame.screen.cacheKey();
  if (!frame.camera.isNull() && layout.cameraOpacity > kVisible && layout.bubbleRect.width() > 0)
    state.camera = frame.camera.cacheKey();
  state.layout = layout;
  if (!sampleRects.empty()) state.screenRect = sampleRects.front();
  if (screenShown) {
    if (m_pointerTimeline) state.pointer = m_pointerTimeline->frame(frame.editorTime);
    if (m_keystrokeTimeline) state.keystroke = m_keystrokeTimeline->frame(frame.sourceTime);
    if (m_speedBadgeTimeline) state.speedBadge = m_speedBadgeTimeline->frame(frame.editorTime);
  }
  if (m_subtitleTimeline)
    if (const auto cue = m_subtitleTimeline->cue(frame.sourceTime)) state.subtitle = cue->text;
  if (state.subtitle && m_subtitleStyle.highlightsSpokenWord && m_karaokeTimeline)
    state.karaoke = m_karaokeTimeline->line(frame.sourceTime);
  return state;
}

void StudioFrameCompositor::planScreenCache(PendingFrame &pending) {
  pending.plansRestore = false;
  pending.shouldCacheScreen = false;
  if (m_switches.bypassScreenCache || pending.sampleRects.size() != 1) {
    m_plannedScreenKey.reset();
    return;
  }
  const QRectF rect = pending.sampleRects.front();
  const qint64 source = pending.frame.screen.cacheKey();
  pending.plansRestore = m_plannedScreenKey && m_plannedScreenKey->source == source && m_plannedScreenKey->rect == rect &&
                         pending.settled && m_plannedScreenKey->layout == *pending.settled;
  bool keepsNext = false;
  if (pending.frame.sourceRepeatsOnNextFrame && pending.settled) {
    const double next = pending.frame.editorTime + 1 / m_timing.framesPerSecond;
    const FrameLayout nextGeometry = frameLayout(next);
    keepsNext = nextGeometry.settled == pending.settled && screenRect(next) == rect &&
                qint64(m_canvasSize.width()) * m_canvasSize.height() * 4 <= render::StudioScreenLayerCache::kMaxBytes;
  }
  if (keepsNext) {
    if (!pending.plansRestore) m_plannedScreenKey = ScreenLayerKey{source, rect, *pending.settled};
    pending.shouldCacheScreen = true;
  } else {
    m_plannedScreenKey.reset();
  }
}

Result<StudioFrameCompositor::PendingFrame> StudioFrameCompositor::begin(const Frame &frame, StudioFramePool &pool) {
  FrameLayout geometry = frameLayout(frame.editorTime);
  // Geometry given with the frame is no layout of the edit: nothing settled is reused for it.
  if (frame.layoutFrame) geometry = FrameLayout{m_baseLayout.applying(*frame.layoutFrame), std::nullopt};
  PendingFrame pending;
  pending.frame = frame;
  pending.layout = geometry.layout;
  pending.settled = geometry.settled;
  pending.viewport = frame.viewport.value_or(viewportFrame(frame.editorTime));
  if (geometry.layout.screenOpacity > kVisible && !frame.screen.isNull()) {
    if (frame.layoutFrame || frame.viewport)
      pending.sampleRects.push_back(screenRect(geometry.layout, pending.viewport));
    else
      for (const double t : m_timing.sampleTimes(frame.editorTime, [this](double u) { return screenRect(u); }))
        pending.sampleRects.push_back(screenRect(t));
  }

  const std::optional<ComposedFrameState> state = composedState(frame, geometry, pending.sampleRects);
  if (state)
    if (std::optional<QImage> kept = m_composedFrames.frame(*state)) {
      pending.reusesComposedFrame = true;
      pending.destination = *kept;
      return pending;
    }
  if (state && m_begunBuffer && m_begunState == state) {
    pending.reusesComposedFrame = true;
    pending.composedBuffer = m_begunBuffer;
    return pending;
  }
  pending.destination = pool.acquire();
  if (pending.destination.isNull())
    return RecordingStudioExporter::failure(RecordingStudioExporter::ExportError::writerFailed);
  planScreenCache(pending);
  // The buffer is kept once finish() has drawn it: a copy held now would make the drawing detach from it.
  m_composedFrames.clear();
  pending.keptState = state;
  m_begunState = state;
  m_begunBuffer = state ? std::make_shared<QImage>() : nullptr;
  pending.composedBuffer = m_begunBuffer;
  scheduleBubblePicture(pending);
  return pending;
}

void StudioFrameCompositor::finish(PendingFrame &pending) {
  if (pending.reusesComposedFrame) {
    if (pending.destination.isNull() && pending.composedBuffer) pending.destination = *pending.composedBuffer;
    ++m_statistics.reusedComposedFrames;
    return;
  }
  ++m_statistics.composedFrames;
  m_layout = pending.layout;
  m_viewport = pending.viewport;
  LayoutResources *layoutResources = pending.settled ? &resources(*pending.settled, pending.layout) : nullptr;
  QImage &destination = pending.destination;

  bool restored = false;
  if (pending.plansRestore && m_screenLayerLayout == pending.settled &&
      m_screenLayerCache.restore(pending.frame.screen, pending.frame.screenMicros, pending.sampleRects.front(),
                                 destination)) {
    ++m_statistics.reusedScreenFrames;
    restored = true;
  }
  if (!restored) {
    drawScreenLayer(destination, pending, layoutResources);
    if (pending.shouldCacheScreen && pending.settled) {
      m_screenLayerCache.capture(pending.frame.screen, pending.frame.screenMicros, pending.sampleRects.front(),
                                 destination);
      m_screenLayerLayout = pending.settled;
    } else {
      m_screenLayerCache.invalidate();
    }
  } else if (!pending.shouldCacheScreen) {
    m_screenLayerCache.invalidate();
  }

  QPainter painter(&destination);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
  m_overlayOpacity = m_layout.screenOpacity;
  if (m_overlayOpacity > kVisible) {
    drawPointer(painter, pending.frame.editorTime);
    drawKeystrokeCaption(painter, pending.frame.sourceTime);
    drawSpeedBadge(painter, pending.frame.editorTime);
  }
  drawCamera(painter, pending, layoutResources);
  drawImageOverlays(painter, pending.frame.sourceTime);
  drawTextOverlays(painter, pending.frame.sourceTime);
  drawSubtitleBar(painter, pending.frame.sourceTime);
  painter.end();
  if (pending.keptState) m_composedFrames.store(*pending.keptState, destination);
  if (pending.composedBuffer) *pending.composedBuffer = destination;
}

QImage StudioFrameCompositor::compose(const Frame &frame) {
  if (!m_previewPool) m_previewPool = std::make_unique<StudioFramePool>(m_canvasSize);
  auto pending = begin(frame, *m_previewPool);
  if (!pending) return {};
  finish(pending.value());
  return pending->destination;
}
