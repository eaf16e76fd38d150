#pragma once

#include "platform/BoundedImageCache.h"
#include "studio/exportsettings/RecordingExportTiming.h"
#include "studio/exportsettings/RecordingStudioExporter.h"
#include "studio/lanes/RecordingCameraLayoutResolver.h"
#include "studio/render/StudioCameraMatte.h"
#include "studio/render/StudioMorphCameraRenderer.h"
#include "studio/render/StudioScreenLayerCache.h"

#include <QHash>
#include <QImage>
#include <QFuture>
#include <QPainterPath>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QPainter;
class RecordingOverlayImageStore;
namespace render {
class StudioCameraMatteGenerator;
class StudioKernelPool;
class StudioCameraMatteTrack;
class StudioScreenRenderer;
}
struct StudioFrameOps;

// Output frames of one size, reused once nothing else holds them: a frame
// handed to the encoder goes back to the pool only when the encoder has let
// go of its last copy, so it is never drawn into while the encoder reads it.
// Thread-safety: any thread (compositors working side by side share one pool); frames may be released on any.
class StudioFramePool {
public:
  explicit StudioFramePool(QSize size) : m_size(size) {}
  // A premultiplied ARGB32 image of the pool's size that only the caller
  // holds; null when it cannot be allocated.
  [[nodiscard]] QImage acquire();
  [[nodiscard]] QSize size() const { return m_size; }
  [[nodiscard]] int allocatedCount() const;

private:
  struct Slot;
  // The pool keeps at most this many frames; beyond it frames are made and let go.
  static constexpr std::size_t kCapacity = 24;
  QSize m_size;
  mutable std::mutex m_lock;
  std::vector<std::shared_ptr<Slot>> m_slots;
};

// Composes the frames of an edited recording: the backdrop, the screen card
// with its shadow, zoom and motion blur, the pointer with its clicks,
// keystroke captions and the speed badge, the camera as a bubble, a cut-out
// person or morphing between layouts, image and text overlays and the
// subtitle bar. The export encodes what it gives and the Studio's preview
// paints it, at whatever pixel size each is built for, so an exported frame
// is the previewed frame.
//
// The screen layer of a settled layout, the cut-out camera and the bubble's
// scaled picture go through the renderers of studio/render where they are at
// least as quick; everything else, and
// whatever a renderer declines, is drawn with QPainter and the frame-ops
// module (OpenCV). Frames are planned in `begin` (reuse of a whole earlier
// frame, of an earlier screen layer; the bubble's picture starts scaling) and
// drawn in `finish`, in the order they were begun.
// Thread-safety: one thread at a time; it may be moved between threads.
class StudioFrameCompositor {
public:
  // Switches read from the environment once per export: "1" in
  // GLIMMORA_EXPORT_BYPASS_FRAME_CACHE composes every frame afresh, "1" in
  // GLIMMORA_EXPORT_BYPASS_SCREEN_CACHE never keeps a screen layer, "cpu" in
  // GLIMMORA_EXPORT_RENDERER draws everything without the renderers.
  struct Switches {
    bool bypassFrameCache = false;
    bool bypassScreenCache = false;
    bool forceProcessor = false;
    bool operator==(const Switches &) const = default;
  };
  [[nodiscard]] static Switches switchesFromEnvironment();

  // A camera layout that is not changing, at its normal or its zoomed size.
  struct SettledLayout {
    RecordingCameraLayout layout;
    bool isShrunk = false;
    bool operator==(const SettledLayout &) const = default;
  };

  struct FrameLayout {
    RecordingStudioLayout layout;
    // None while the layout is changing.
    std::optional<SettledLayout> settled;
  };

  // The inputs of one output frame. Screen and camera pictures are compared
  // by identity (QImage::cacheKey): the same decoded picture handed twice is
  // the same frame.
  struct Frame {
    QImage screen;
    // Null without a camera picture.
    QImage camera;
    // The camera picture's time on the source timeline, in seconds and in
    // whole microseconds (its matte is found by the latter).
    double cameraTime = 0;
    std::optional<qint64> cameraMicros;
    // The screen picture's time in its movie, microseconds.
    qint64 screenMicros = 0;
    double editorTime = 0;
    double sourceTime = 0;
    // The next output frame shows this same screen picture in the same clip.
    bool sourceRepeatsOnNextFrame = false;
    // Geometry in place of the edit's own at this time, in the compositor's
    // pixels: the preview's glide after a layout edit, a bubble being dragged,
    // the whole picture while a crop is edited. Drawn as one instant, without
    // motion blur, and never kept for a later frame.
    std::optional<RecordingCameraLayoutFrame> layoutFrame;
    std::optional<ViewportFrame> viewport;
  };

  // Everything that decides the pixels of a composed frame.
  struct ComposedFrameState {
    std::optional<qint64> screen;
    std::optional<qint64> camera;
    RecordingStudioLayout layout;
    std::optional<QRectF> screenRect;
    std::optional<PointerFrame> pointer;
    std::optional<KeystrokeCaptionFrame> keystroke;
    std::optional<SpeedBadgeFrame> speedBadge;
    std::optional<QString> subtitle;
    std::optional<KaraokeTimeline::Line> karaoke;
    bool operator==(const ComposedFrameState &) const = default;
  };

  struct PendingFrame {
    Frame frame;
    RecordingStudioLayout layout;
    std::optional<SettledLayout> settled;
    std::vector<QRectF> sampleRects;
    bool shouldCacheScreen = false;
    bool plansRestore = false;
    bool reusesComposedFrame = false;
    // Once drawn, the frame is kept for later frames of this state.
    std::optional<ComposedFrameState> keptState;
    // The zoom viewport the frame is drawn with.
    ViewportFrame viewport;
    // The bubble's picture, scaling since `begin`.
    QFuture<QImage> bubblePicture;
    QImage destination;
    // A frame reusing one begun but not yet finished takes its buffer from
    // here in `finish`, where the earlier frame's `finish` leaves it.
    std::shared_ptr<QImage> composedBuffer;
  };

  struct Statistics {
    int composedFrames = 0;
    int reusedComposedFrames = 0;
    int reusedScreenFrames = 0;
    int backdropsRendered = 0;
    // Seconds the cut-out camera waited for its mattes.
    double matteWaitSeconds = 0;
    // Seconds spent in the screen renderer, frames it declined included.
    double rendererSeconds = 0;
    // Frames whose screen layer a renderer drew.
    int rendererScreenFrames = 0;
    // Frames whose moving bubble or cut-out person the camera renderer drew.
    int rendererCameraFrames = 0;
    // Cut-out frames whose matte came from the matte track, and those segmented here.
    int trackMattes = 0;
    int segmentedMattes = 0;
    // Pointer pictures decoded from their stored data.
    int decodedPointerPictures = 0;
    bool operator==(const Statistics &) const = default;
  };

  // `canvasSize`: the pixel size of the frames; `showsCamera`: whether camera
  // pictures will come (a camera movie is read). The configuration is copied.
  StudioFrameCompositor(const RecordingStudioExporter::Configuration &configuration, QSize canvasSize,
                        RecordingExportTiming timing, bool showsCamera, Switches switches);
  // With both caches on.
  StudioFrameCompositor(const RecordingStudioExporter::Configuration &configuration, QSize canvasSize,
                        RecordingExportTiming timing, bool showsCamera);
  ~StudioFrameCompositor();
  StudioFrameCompositor(const StudioFrameCompositor &) = delete;
  StudioFrameCompositor &operator=(const StudioFrameCompositor &) = delete;

  // Person mattes for the cut-out camera; frames it has none for are segmented here.
  void setCameraMattes(std::shared_ptr<render::StudioCameraMatteTrack> mattes);
  // Pixels of the frames per point: the preview's device pixel ratio, 1 for
  // the export. The smallest sizes of the keystroke pill and the speed badge
  // are points.
  void setPixelsPerPoint(double ratio) { m_pixelsPerPoint = ratio > 0 ? ratio : 1; }

  // Plans a frame and takes its destination from `pool` (or reuses an earlier
  // frame whole); nothing is drawn yet. Fails (writerFailed) when the pool
  // has no frame to give.
  [[nodiscard]] Result<PendingFrame> begin(const Frame &frame, StudioFramePool &pool);
  // Draws a planned frame into its destination. Frames are finished in the
  // order they were begun.
  void finish(PendingFrame &pending);
  // begin and finish at once, from a pool of the compositor's own; for the preview.
  [[nodiscard]] QImage compose(const Frame &frame);

  // The geometry at an editor time.
  [[nodiscard]] FrameLayout frameLayout(double editorTime) const;
  [[nodiscard]] ViewportFrame viewportFrame(double editorTime) const;
  // Where the whole screen picture is drawn at an editor time so that the
  // zoom's anchor lands on the card's centre; the card clips it.
  [[nodiscard]] QRectF screenRect(double editorTime) const;
  [[nodiscard]] static QRectF screenRect(const RecordingStudioLayout &layout, const ViewportFrame &viewport);

  [[nodiscard]] QSize canvasSize() const { return m_canvasSize; }
  [[nodiscard]] const RecordingStudioLayout &baseLayout() const { return m_baseLayout; }
  [[nodiscard]] const RecordingExportTiming &timing() const { return m_timing; }
  [[nodiscard]] const Statistics &statistics() const { return m_statistics; }
  // At most this many decoded pointer pictures, of at most this many bytes, are kept.
  static constexpr qint64 kPointerPictureCacheCount = 32;
  static constexpr qint64 kPointerPictureCacheBytes = qint64(8) << 20;
  [[nodiscard]] qint64 cachedPointerPictures() const { return m_artworkImages.entryCount(); }
  [[nodiscard]] qint64 cachedPointerPictureBytes() const { return m_artworkImages.totalBytes(); }

  // The backdrop of a canvas: the style's background (a colour, a gradient
  // over the canvas, a wallpaper filling it, dark grey for none) with, for a
  // layout, its card's drop shadow. Null when the image cannot be made.
  [[nodiscard]] static QImage renderBackdrop(QSize canvasSize, const std::optional<RecordingStudioLayout> &layout,
                                             const RecordingStudioStyle &style, const StudioFrameOps *ops);
  // The outline of a rounded rectangle: the radius cut to half the shorter
  // side, a plain rectangle when 0.5 or less.
  [[nodiscard]] static QPainterPath roundedPath(const QRectF &rect, double radius);
  // The camera picture scaled to cover `bubble`, centred on it.
  [[nodiscard]] static QRectF cameraFillRect(QSizeF cameraSize, const QRectF &bubble);

  // The motion-blur times of a changing layout's screen, at most 8 of them.
  [[nodiscard]] std::vector<double> morphSampleTimes(double editorTime) const;
  // The motion-blur times of a moving camera, at most 4; one while the camera fades.
  [[nodiscard]] std::vector<double> morphCameraSampleTimes(double editorTime) const;

private:
  struct LayoutResources;

  [[nodiscard]] LayoutResources &resources(const SettledLayout &settled, const RecordingStudioLayout &layout);
  [[nodiscard]] std::optional<ComposedFrameState> composedState(const Frame &frame, const FrameLayout &geometry,
                                                                const std::vector<QRectF> &sampleRects) const;
  void planScreenCache(PendingFrame &pending);

  // Drawing steps (StudioFrameCompositorLayers.cpp, …Camera.cpp, …Overlays.cpp).
  void drawScreenLayer(QImage &destination, const PendingFrame &pending, LayoutResources *resources);
  [[nodiscard]] bool drawScreenWithRenderer(QImage &destination, const PendingFrame &pending, LayoutResources &resources);
  // A changing layout's screen layer, its card shaped by the renderer itself.
  [[nodiscard]] bool drawMorphWithRenderer(QImage &destination, const PendingFrame &pending,
                                           const std::vector<QRectF> &sampleRects);
  void scheduleBubblePicture(PendingFrame &pending);
  void drawCardShadow(QPainter &painter, const RecordingStudioLayout &layout);
  void drawPointer(QPainter &painter, double editorTime);
  void drawKeystrokeCaption(QPainter &painter, double sourceTime);
  void drawSpeedBadge(QPainter &painter, double editorTime);
  void drawCamera(QPainter &painter, PendingFrame &pending, LayoutResources *resources);
  void drawBubble(QPainter &painter, PendingFrame &pending, LayoutResources &resources);
  void drawMorphingCamera(QPainter &painter, PendingFrame &pending);
  // The camera renderer, made at its first use; none once it could not be made.
  [[nodiscard]] render::StudioMorphCameraRenderer *cameraRenderer();
  // The camera renderer's look of the bubble in the layout being finished.
  [[nodiscard]] render::StudioMorphCameraRenderer::Bubble rendererBubble(double cutout) const;
  [[nodiscard]] bool drawCutoutCamera(QPainter &painter, PendingFrame &pending);
  // The person's matte segmented from the picture itself, for frames the matte track does not serve.
  [[nodiscard]] render::StudioCameraMatteRef fallbackMatte(const QImage &camera, double time);
  void drawImageOverlays(QPainter &painter, double sourceTime);
  void drawTextOverlays(QPainter &painter, double sourceTime);
  void drawSubtitleBar(QPainter &painter, double sourceTime);
  [[nodiscard]] QImage artworkImage(const PointerArtwork &artwork);

  QSize m_canvasSize;
  RecordingExportTiming m_timing;
  Switches m_switches;
  const StudioFrameOps *m_ops;
  // The threads its renderers' kernels band their rows on; outlives every renderer below.
  std::unique_ptr<render::StudioKernelPool> m_kernelPool;

  RecordingStudioStyle m_style;
  QRectF m_videoCropRect;
  RecordingStudioLayout m_baseLayout;
  RecordingCameraLayoutResolver m_resolver;
  RecordingCameraLayoutTimeline m_layoutTimeline;
  ViewportTimeline m_viewportTimeline;
  std::optional<PointerTimeline> m_pointerTimeline;
  bool m_showsPressEffects = false;
  std::optional<KeystrokeCaptionTimeline> m_keystrokeTimeline;
  RecordingKeystrokePlacement m_keystrokePlacement;
  std::optional<SpeedBadgeTimeline> m_speedBadgeTimeline;
  RecordingKeystrokePlacement m_speedBadgePlacement;
  std::optional<SubtitleTimeline> m_subtitleTimeline;
  SubtitleBarStyle m_subtitleStyle;
  std::optional<KaraokeTimeline> m_karaokeTimeline;
  std::optional<ReframeTrack> m_reframe;
  RecordingStudioMotionTimeline m_motionTimeline;
  std::vector<RecordingTextOverlay> m_textOverlays;
  std::vector<RecordingImageOverlay> m_imageOverlays;
  QString m_mediaDirectory;
  double m_pointerScale = 1;
  double m_pixelsPerPoint = 1;

  // The frame being finished.
  RecordingStudioLayout m_layout;
  ViewportFrame m_viewport;
  double m_overlayOpacity = 1;

  QImage m_plainBackdrop;
  bool m_plainBackdropMade = false;
  std::vector<std::pair<SettledLayout, std::unique_ptr<LayoutResources>>> m_layoutResources;
  std::unique_ptr<RecordingOverlayImageStore> m_overlayImages;
  // The shadow of each rounded image overlay on the last frame, kept while the
  // overlay looks the same (a fade or a move makes it anew).
  struct OverlayShadow {
    std::size_t overlay = 0;
    QRectF box;
    double radius = 0;
    double rotation = 0;
    double alpha = 0;
    double blur = 0;
    double offsetDown = 0;
    QImage image;
    QPointF at;
  };
  std::vector<OverlayShadow> m_overlayShadows;
  // Each image overlay's fills on the last frame, as they leave a clear canvas:
  // the black card under a rounded picture that casts a shadow, and the
  // picture. An overlay that looks the same on two frames in a row is laid
  // from them after that; laying the one and then the other blends each pixel
  // as the fills themselves would.
  struct OverlayLayer {
    std::size_t overlay = 0;
    QRectF box;
    double radius = 0;
    double rotation = 0;
    double opacity = 0;
    bool card = false;
    qint64 picture = 0;
    QImage cardImage;
    QImage pictureImage;
    QPoint at;
    bool made = false;
  };
  std::vector<OverlayLayer> m_overlayLayers;
  // Decoded pointer pictures by artwork id, least recently used first out: a
  // long recording may switch between many pictures.
  BoundedImageCache m_artworkImages{kPointerPictureCacheBytes, kPointerPictureCacheCount};
  BoundedImageCache::Lease m_artworkLease = m_artworkImages.makeLease();
  std::shared_ptr<render::StudioCameraMatteTrack> m_cameraMattes;
  // Made at the first cut-out frame without a matte; kept for the export.
  std::unique_ptr<render::StudioCameraMatteGenerator> m_fallbackMattes;
  bool m_fallbackMattesRefused = false;

  // The screen layer kept for the next frame, and what it shows.
  struct ScreenLayerKey {
    qint64 source = 0;
    QRectF rect;
    SettledLayout layout;
    bool operator==(const ScreenLayerKey &) const = default;
  };
  std::optional<ScreenLayerKey> m_plannedScreenKey;
  render::StudioScreenLayerCache m_screenLayerCache;
  // The layout the kept screen layer was drawn for.
  std::optional<SettledLayout> m_screenLayerLayout;

  render::StudioComposedFrameCache<ComposedFrameState> m_composedFrames;
  // The state of the last frame begun afresh and where its finish leaves its buffer,
  // so that the next frame may reuse it before it is finished (the export keeps one frame begun ahead).
  std::optional<ComposedFrameState> m_begunState;
  std::shared_ptr<QImage> m_begunBuffer;

  // A frame the screen renderer declined: the rest of the frames are drawn on the processor.
  bool m_screenRendererFailed = false;
  // The renderer of changing layouts, over the plain backdrop; once it fails,
  // changing layouts are drawn on the processor.
  std::unique_ptr<render::StudioScreenRenderer> m_morphRenderer;
  bool m_morphRendererRefused = false;
  // Draws the moving bubble and the cut-out person; the processor draws the
  // frames it declines, and every frame when it cannot be made.
  std::unique_ptr<render::StudioMorphCameraRenderer> m_cameraRenderer;
  bool m_cameraRendererRefused = false;
  std::unique_ptr<StudioFramePool> m_previewPool;
  Statistics m_statistics;
};
