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
#include <QUuid>

#include <functional>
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
// the one it wants, which repaints the canvas when it arrives. The passing
// states the export never shows (the whole picture while a crop is edited, a
// layout gliding after an edit, a bubble being dragged) are the same
// compositor's frames with that geometry handed in.
//
// The compositor is built on `pool`, never in a paint: until the one for the
// current edit and size arrives, the canvas keeps the last composed frame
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
  // Whether the last frame is the export's own frame: composed for the edit as
  // it stands, with no passing geometry of the preview.
  [[nodiscard]] bool lastFrameWasExported() const { return m_lastFrameWasExported; }
  // Whether the last frame was composed for the edit and the state shown, the passing ones included.
  [[nodiscard]] bool lastFrameIsCurrent() const { return m_lastFrameIsCurrent; }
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

  // What lies under the frame is drawn by `beneath`, just before the frame,
  // given the device pixels the frame then replaces outright (none when it
  // blends, or when there is no frame): only what shows around the frame
  // need be drawn.
  using Beneath = std::function<void(QPainter &painter, const QRect &replaced)>;
  // Draws the frame at `now` (editor seconds) into a canvas of `canvasSize`
  // points; false when it has no picture to draw yet (the first compositor is being built).
  bool compose(QPainter &painter, QSizeF canvasSize, bool isEditingVideoCrop, double now, const Beneath &beneath = {});
  // Asks for the frame at `now` before any paint, as a new picture arrives: true when it is
  // composed already and is not the frame on screen (a paint would show it now). Otherwise
  // frameComposed follows once it is composed and differs from the frame on screen, or
  // compositorReady once a compositor is built.
  bool prepare(QSizeF canvasSize, qreal pixelRatio, bool isEditingVideoCrop, double now);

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
  // The rectangle and corner radius the bubble would have in `corner` at
  // `now`: the layout settled then (the style's when none is) moved to that
  // corner, at the zoom's progress, so a bubble that shrinks while zoomed
  // shows its shrunken place.
  struct Destination {
    QRectF rect;
    double cornerRadius = 0;
    bool operator==(const Destination &) const = default;
  };
  [[nodiscard]] Destination destination(RecordingCameraLayout::Corner corner, QSizeF canvasSize, double now) const;
  // The bubble drawn moved by a drag in progress.
  void setBubbleOffset(std::optional<QPointF> offset) { m_bubbleOffset = offset; }
  [[nodiscard]] const std::optional<QPointF> &bubbleOffset() const { return m_bubbleOffset; }

Q_SIGNALS:
  // A compositor for the current edit arrived: the next frame can show it.
  void compositorReady();
  // A build for an edit made before the latest arrived: its frame is the one to keep showing.
  void intermediateFrameReady();
  // A frame of the current compositor was composed on the pool, and it is not the one on screen.
  void frameComposed();

private:
  // What the compositor was made for besides the edit itself.
  struct CompositorKey {
    QSize pixels;
    bool showsWholePicture = false;
    bool editsCrop = false;
    double pixelsPerPoint = 1;
    std::optional<AnnotationBackgroundStyle> background;
    bool operator==(const CompositorKey &) const = default;
  };
  // The preview's passing geometry, in the compositor's pixels.
  struct GivenGeometry {
    RecordingCameraLayoutFrame layoutFrame;
    ViewportFrame viewport;
  };
  // What a build is asked for: its size and state, and the frame it composes first.
  struct Wish {
    QSize pixels;
    bool editsCrop = false;
    double pixelsPerPoint = 1;
    double now = 0;
    std::optional<GivenGeometry> given;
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
    std::optional<RecordingCameraLayoutFrame> layoutFrame;
    std::optional<ViewportFrame> viewport;
    bool operator==(const FrameKey &) const = default;
  };
  // What a paint at `now` shows: the layout gliding or settled, and the geometry handed to the compositor.
  struct Plan {
    RecordingStudioLayout base;
    RecordingCameraLayoutFrame frame;
    ViewportFrame view;
    QSize pixels;
    std::optional<GivenGeometry> given;
  };
  [[nodiscard]] Plan plan(QSizeF canvasSize, qreal pixelRatio, bool isEditingVideoCrop, double now) const;
  [[nodiscard]] static FrameKey frameKey(const Build &made, const StudioFrameCompositor::Frame &frame);
  // What the compositor is given for the pictures on screen at `now`.
  [[nodiscard]] static StudioFrameCompositor::Frame shownPictures(const RecordingStudioModel &model,
                                                                  const CompositorKey &key, double now,
                                                                  const std::optional<GivenGeometry> &given);
  // The compositor's frame at `now`; null while it is being composed, or while
  // no compositor for the edit, the state and the size is at hand.
  [[nodiscard]] QImage exportedFrame(QSize pixels, double pixelsPerPoint, bool isEditingVideoCrop, double now,
                                     const std::optional<GivenGeometry> &given);
  // Composes a frame with the current compositor on the pool; one at a time,
  // the frame wished for last is asked for by the paint after it.
  void startComposing(const FrameKey &key, StudioFrameCompositor::Frame frame);
  [[nodiscard]] CompositorKey currentKey(QSize pixels, double pixelsPerPoint, bool isEditingVideoCrop) const;
  // Starts building a compositor for `wish`, or keeps it for when the running build ends.
  void request(const Build &wish, double now, const std::optional<GivenGeometry> &given);
  // Builds a compositor for the edit as it stands, composing the pictures shown at the wish's time.
  void startBuild(const Wish &wish);

  RecordingStudioModel &m_model;
  QThreadPool &m_pool;
  std::shared_ptr<StudioFrameCompositor> m_compositor;
  Build m_made;
  // Counts edits; a compositor made before the latest is out of date.
  quint64 m_edit = 0;
  std::optional<Build> m_building;
  // What was wished for while a build ran.
  std::optional<Wish> m_wish;
  // The frame being composed, and the last one composed with the current compositor.
  std::optional<FrameKey> m_composing;
  // The frame wished for while another was being composed: composed next.
  struct Wanted {
    FrameKey key;
    StudioFrameCompositor::Frame frame;
  };
  std::optional<Wanted> m_next;
  struct Composed {
    FrameKey key;
    QImage image;
  };
  std::optional<Composed> m_composed;
  // The last frame a compositor gave, shown while the next compositor is built.
  QImage m_lastExported;
  bool m_lastFrameWasExported = false;
  bool m_lastFrameIsCurrent = false;
  QElapsedTimer m_clock;
  std::optional<LayoutMorph> m_morph;
  ViewportFrame m_shownViewport;
  std::optional<RecordingCameraLayoutFrame> m_lastFrame;
  std::optional<RecordingStudioLayout> m_lastLayout;
  std::optional<QPointF> m_bubbleOffset;
};
