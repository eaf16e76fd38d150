#pragma once

#include "annotation/AnnotationBackgroundSettings.h"
#include "studio/lanes/RecordingCameraLayoutResolver.h"
#include "studio/lanes/RecordingStudioLayout.h"
#include "studio/motion/RecordingViewportTimeline.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSizeF>

#include <memory>
#include <optional>

class QPainter;
class RecordingStudioModel;
class StudioFrameCompositor;

// The preview's frame at the canvas's own size: background, screen card with
// its zoom viewport and shadow, camera bubble, text overlays and subtitles,
// from the same layout, resolver and viewport the export uses.
//
// compose() paints the export's own frame compositor at the canvas's pixel
// size, so a previewed frame is the exported one. Only the transient states
// the export never shows (the whole picture while a crop is edited, a layout
// gliding after an edit, a bubble being dragged) are drawn here.
class StudioCanvasComposition {
public:
  explicit StudioCanvasComposition(RecordingStudioModel &model);
  ~StudioCanvasComposition();
  StudioCanvasComposition(const StudioCanvasComposition &) = delete;
  StudioCanvasComposition &operator=(const StudioCanvasComposition &) = delete;

  // The edit changed: the next frame is composed from a fresh export configuration.
  void invalidate();
  // Whether the last frame came from the export's compositor.
  [[nodiscard]] bool lastFrameWasExported() const { return m_lastFrameWasExported; }

  [[nodiscard]] RecordingStudioLayout baseLayout(QSizeF canvasSize, bool isEditingVideoCrop) const;
  [[nodiscard]] RecordingCameraLayoutResolver resolver(const RecordingStudioLayout &base) const;
  [[nodiscard]] RecordingCameraLayoutFrame targetFrame(const RecordingCameraLayoutResolver &resolver, QSizeF canvasSize,
                                                       bool isEditingVideoCrop, double now) const;
  [[nodiscard]] ViewportFrame viewport(bool isEditingVideoCrop, double now) const;
  // Where the whole zoomed picture lies on the canvas.
  [[nodiscard]] static QRectF pictureRect(const RecordingStudioLayout &layout, const ViewportFrame &viewport);
  [[nodiscard]] static double cameraAspect(double aspect);

  // Draws the frame at `now` (editor seconds) into a canvas of `canvasSize` points.
  void compose(QPainter &painter, QSizeF canvasSize, bool isEditingVideoCrop, double now);

  // A layout change glides from the frame last drawn over 0.45 s.
  static constexpr double kMorphSeconds = 0.45;
  void startMorph();
  void startMorph(const RecordingCameraLayoutFrame &from);
  [[nodiscard]] bool isMorphing() const;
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

private:
  struct Morph {
    RecordingCameraLayoutFrame from;
    QElapsedTimer clock;
  };
  // The background with the card's shadow, drawn once for what decides it.
  struct Ground {
    QSize pixels;
    QRectF card;
    double cornerRadius = 0;
    double shadow = 0;
    double screenOpacity = 0;
    QImage image;
    AnnotationBackgroundStyle background;
  };
  void paintGround(QPainter &painter, QSizeF canvasSize, const RecordingStudioLayout &layout, double shadow,
                   const AnnotationBackgroundStyle &background);
  void paintTransient(QPainter &painter, QSizeF canvasSize, bool isEditingVideoCrop, double now,
                      const RecordingStudioLayout &layout, const AnnotationBackgroundStyle &background);
  // The export's frame at `now`; null when it cannot be composed.
  [[nodiscard]] QImage exportedFrame(QSize pixels, double now);

  // What the compositor was made for besides the edit itself.
  struct CompositorKey {
    QSize pixels;
    bool showsWholePicture = false;
    std::optional<AnnotationBackgroundStyle> background;
    bool operator==(const CompositorKey &) const = default;
  };

  RecordingStudioModel &m_model;
  std::unique_ptr<StudioFrameCompositor> m_compositor;
  CompositorKey m_compositorKey;
  bool m_lastFrameWasExported = false;
  std::optional<Morph> m_morph;
  std::optional<RecordingCameraLayoutFrame> m_lastFrame;
  std::optional<RecordingStudioLayout> m_lastLayout;
  std::optional<QPointF> m_bubbleOffset;
  Ground m_ground;
};
