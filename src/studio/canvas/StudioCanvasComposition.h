#pragma once

#include "annotation/AnnotationBackgroundSettings.h"
#include "studio/lanes/RecordingCameraLayoutResolver.h"
#include "studio/lanes/RecordingStudioLayout.h"
#include "studio/motion/ViewportTimeline.h"

#include "studio/canvas/StudioCanvasGeometry.h"
#include "studio/render/StudioFrameCompositor.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

class QPainter;
class QThreadPool;
class RecordingStudioModel;

// The preview's frame at the canvas's own size: background, screen card with
// its zoom viewport and shadow, camera bubble, text overlays and subtitles,
// from the same layout, resolver and viewport the export uses.
//
// compose() paints the export's own frame compositor at the canvas's pixel
// size, so a previewed frame is the exported one. Frames are composed on
// `pool`, one at a time: a paint shows the newest composed frame and asks for
// the one it wants, which repaints the canvas when it arrives. Only the transient states
// the export never shows (the whole picture while a crop is edited, a layout
// gliding after an edit, a bubble being dragged) are drawn here.
//
// The compositor is built on `pool`, never in a paint: until the one for the
// current edit and size arrives, the canvas keeps the last exported frame
// (or its placeholder before the first). One build runs at a time and the
// newest wish is built next; a result for an older edit or size gives the
// canvas its frame (an edit of a drag in progress) but composes nothing more.
class StudioCanvasComposition final : public QObject {
  Q_OBJECT
public:
  StudioCanvasComposition(RecordingStudioModel &model, QThreadPool &pool);
  ~StudioCanvasComposition() override;

  // The edit changed: the next frames come from a compositor built for it.
  void invalidate();
  // Whether the last frame came from a compositor made for the edit as it stands.
  [[nodiscard]] bool lastFrameWasExported() const { return m_lastFrameWasExported; }
  // Whether a compositor is being built.
  [[nodiscard]] bool isBuilding() const { return m_building.has_value(); }

  [[nodiscard]] RecordingStudioLayout baseLayout(QSizeF canvasSize, bool isEditingVideoCrop) const;
  [[nodiscard]] RecordingCameraLayoutResolver resolver(const RecordingStudioLayout &base) const;
  [[nodiscard]] RecordingCameraLayoutFrame targetFrame(const RecordingCameraLayoutResolver &resolver, QSizeF canvasSize,
                                                       bool isEditingVideoCrop, double now) const;
  [[nodiscard]] ViewportFrame viewport(bool isEditingVideoCrop, double now) const;
  // What the editing layers map through: the settled layout at `now` (no
  // glide, no dragged bubble) and where the shown picture lies.
  [[nodiscard]] StudioCanvasGeometry geometry(QSizeF canvasSize, bool isEditingVideoCrop, double now) const;
  // Where the whole zoomed picture lies on the canvas.
  [[nodiscard]] static QRectF pictureRect(const RecordingStudioLayout &layout, const ViewportFrame &viewport);
  [[nodiscard]] static double cameraAspect(double aspect);

  // Draws the frame at `now` (editor seconds) into a canvas of `canvasSize`
  // points; false when it has no picture to draw yet (the first compositor is being built).
  bool compose(QPainter &painter, QSizeF canvasSize, bool isEditingVideoCrop, double now);

  // A layout change glides over 0.45 s from the frame and the zoom viewport on
  // screen when it began; each morph is told apart by its own id.
  static constexpr double kMorphSeconds = 0.45;
  struct LayoutMorph {
    QUuid id;
    RecordingCameraLayoutFrame from;
    ViewportFrame fromViewport;
    // Milliseconds of the composition's monotonic clock.
    qint64 start = 0;
    bool operator==(const LayoutMorph &) const = default;
  };
  // Starts a glide from the frame last drawn; the started morph, if any.
  std::optional<LayoutMorph> startMorph();
  std::optional<LayoutMorph> startMorph(const RecordingCameraLayoutFrame &from);
  // The end of one glide: clears it only while it is still the current one,
  // so an older glide's end never cuts a newer glide short.
  void endMorph(const LayoutMorph &morph);
  [[nodiscard]] const std::optional<LayoutMorph> &layoutMorph() const { return m_morph; }
  [[nodiscard]] bool isMorphing() const;
  // The zoom viewport the latest frame showed, what a new glide starts from.
  [[nodiscard]] ViewportFrame shownViewport() const { return m_shownViewport; }
  // Between two viewports, magnification and anchor alike.
  [[nodiscard]] static ViewportFrame blend(const ViewportFrame &from, const ViewportFrame &to, double progress);
  // A critically damped rise from 0 to exactly 1 over the morph.
  [[nodiscard]] static double morphProgress(double seconds);
  [[nodiscard]] const std::optional<RecordingCameraLayoutFrame> &lastFrame() const { return m_lastFrame; }
  [[nodiscard]] const std::optional<RecordingStudioLayout> &lastLayout() const { return m_lastLayout; }

  // The camera bubble may be dragged: paused, no morph, a settled picture in picture.
  [[nodiscard]] bool isBubbleMovable(bool isEditingVideoCrop, double now) const;
  // The corner of the card's quadrant that holds the rectangle's centre.
  [[nodiscard]] static RecordingCameraLayout::Corner corner(const QRectF &bubble, const QRectF &card);
  // The bubble drawn moved by a drag in progress.
  void setBubbleOffset(std::optional<QPointF> offset) { m_bubbleOffset = offset; }
  // A live cut-out over the bubble draws the camera: the bubble gives way to it.
  void setCutoutDrawsCamera(bool draws) { m_cutoutDrawsCamera = draws; }
  [[nodiscard]] bool cutoutDrawsCamera() const { return m_cutoutDrawsCamera; }

Q_SIGNALS:
  // A compositor for the current edit arrived: the next frame can show it.
  void compositorReady();
  // A build for an edit made before the latest arrived: its frame is the one to keep showing.
  void intermediateFrameReady();
  // A frame of the current compositor was composed on the pool.
  void frameComposed();
  // The background's wallpaper was decoded on the pool for the canvas's size.
  void wallpaperReady();

private:
  // The background with the card's shadow, drawn once for what decides it.
  struct Ground {
    QSize pixels;
    QRectF card;
    double cornerRadius = 0;
    double shadow = 0;
    double screenOpacity = 0;
    QImage image;
    AnnotationBackgroundStyle background;
    // The wallpaper drawn: its image's key, 0 when none had come yet, -1 for an unreadable file.
    qint64 wallpaper = 0;
  };
  // A wallpaper background at the canvas's pixel size, decoded on the pool:
  // no image while it is decoded (or one of another size of the same file,
  // standing in), a null one when the file cannot be read.
  struct Wallpaper {
    QUrl url;
    QSize pixels;
    std::optional<QImage> image;
  };
  [[nodiscard]] const std::optional<QImage> &wallpaper(const QUrl &url, QSize pixels);
  void paintGround(QPainter &painter, QSizeF canvasSize, const RecordingStudioLayout &layout, double shadow,
                   const AnnotationBackgroundStyle &background);
  void paintTransient(QPainter &painter, QSizeF canvasSize, bool isEditingVideoCrop, double now,
                      const RecordingStudioLayout &layout, const ViewportFrame &view,
                      const AnnotationBackgroundStyle &background);
  // What the compositor was made for besides the edit itself.
  struct CompositorKey {
    QSize pixels;
    bool showsWholePicture = false;
    std::optional<AnnotationBackgroundStyle> background;
    bool operator==(const CompositorKey &) const = default;
  };
  struct Build {
    CompositorKey key;
    quint64 edit = 0;
    bool operator==(const Build &) const = default;
  };
  // What a composed frame was made from: the compositor and the pictures at a time.
  struct FrameKey {
    Build made;
    double now = 0;
    qint64 screen = 0;
    qint64 camera = 0;
    bool operator==(const FrameKey &) const = default;
  };
  [[nodiscard]] static FrameKey frameKey(const Build &made, const StudioFrameCompositor::Frame &frame);
  // The export's frame at `now`; null while it is being composed, or while
  // no compositor for the edit and size is at hand.
  [[nodiscard]] QImage exportedFrame(QSize pixels, double now);
  // Composes a frame with the current compositor on the pool; one at a time,
  // the frame wished for last is asked for by the paint after it.
  void startComposing(const FrameKey &key, StudioFrameCompositor::Frame frame);
  [[nodiscard]] CompositorKey currentKey(QSize pixels) const;
  // Starts building a compositor for `wish`, or keeps its size for when the running build ends.
  void request(const Build &wish, double now);
  // Builds a compositor of `pixels` for the edit as it stands, composing the pictures shown at `now`.
  void startBuild(QSize pixels, double now);

  RecordingStudioModel &m_model;
  QThreadPool &m_pool;
  std::shared_ptr<StudioFrameCompositor> m_compositor;
  Build m_made;
  // Counts edits; a compositor made before the latest is out of date.
  quint64 m_edit = 0;
  std::optional<Build> m_building;
  // The size and time wished for while a build ran.
  std::optional<std::pair<QSize, double>> m_wish;
  // The frame being composed, and the last one composed with the current compositor.
  std::optional<FrameKey> m_composing;
  struct Composed {
    FrameKey key;
    QImage image;
  };
  std::optional<Composed> m_composed;
  // The last frame a compositor gave, shown while the next compositor is built.
  QImage m_lastExported;
  bool m_lastFrameWasExported = false;
  QElapsedTimer m_clock;
  std::optional<LayoutMorph> m_morph;
  ViewportFrame m_shownViewport;
  std::optional<RecordingCameraLayoutFrame> m_lastFrame;
  std::optional<RecordingStudioLayout> m_lastLayout;
  std::optional<QPointF> m_bubbleOffset;
  bool m_cutoutDrawsCamera = false;
  Ground m_ground;
  std::optional<Wallpaper> m_wallpaper;
};
