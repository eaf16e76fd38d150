#pragma once

#include "studio/canvas/StudioCanvasComposition.h"
#include "studio/canvas/StudioCanvasShadow.h"
#include "studio/canvas/StudioImageEditingLayer.h"
#include "studio/canvas/StudioRedactionEditingLayer.h"
#include "studio/canvas/StudioTextEditingLayer.h"
#include "studio/canvas/StudioZoomTargetOverlay.h"
#include "studio/canvas/VideoCropOverlay.h"

#include <QImage>
#include <QUuid>
#include <QWidget>

#include <optional>

class QThreadPool;
class RecordingStudioModel;

// The preview of the recording on the stage: the composed frame at the
// export's aspect, fitted into the space left above the bottom reserve. A
// click plays or pauses and flashes the resulting state; skimming the
// timeline shows the skimmed time.
class StudioCanvas final : public QWidget {
  Q_OBJECT
public:
  struct PlaybackFlash {
    QUuid id;
    QString systemImage;
    bool operator==(const PlaybackFlash &) const = default;
  };

  // Compositors for the preview are built on `pool`.
  StudioCanvas(RecordingStudioModel &model, QThreadPool &pool, QWidget *parent = nullptr);

  void setBottomReserve(double points);
  [[nodiscard]] double bottomReserve() const { return m_bottomReserve; }
  // The canvas rectangle inside an area of W × H points.
  [[nodiscard]] static QRectF canvasRect(QSizeF area, double bottomReserve, QSizeF previewCanvasSize);
  [[nodiscard]] QRectF canvasRect() const;
  [[nodiscard]] const std::optional<PlaybackFlash> &playbackFlash() const { return m_flash; }
  // How far the flash is in: it springs in quickly and eases out (0…1).
  [[nodiscard]] double playbackFlashAmount() const;
  // How far the skim badge is in: it springs in when skimming starts and out when it ends (0…1).
  [[nodiscard]] double skimBadgePresence() const;
  [[nodiscard]] const StudioCanvasComposition &composition() const { return m_composition; }
  [[nodiscard]] StudioCanvasComposition &composition() { return m_composition; }
  [[nodiscard]] const StudioTextEditingLayer &textLayer() const { return m_textLayer; }
  [[nodiscard]] const StudioImageEditingLayer &imageLayer() const { return m_imageLayer; }
  [[nodiscard]] const StudioRedactionEditingLayer &redactionLayer() const { return m_redactionLayer; }
  [[nodiscard]] const StudioZoomTargetOverlay &zoomTargetOverlay() const { return m_zoomTarget; }
  // The shown frame's geometry in canvas points.
  [[nodiscard]] StudioCanvasGeometry geometry() const;
  // Where the whole uncropped video lies while the crop is edited, in canvas points.
  [[nodiscard]] QRectF videoCropFrame() const;
  [[nodiscard]] std::optional<double> skimTime() const;
  // A click on the picture: play or pause, then flash the state.
  void togglePlayback();
  // Set by an editing layer that took the press, so the click does not toggle.
  void setPressTaken(bool taken) { m_pressTaken = taken; }
  // A press on the bubble becomes a drag once the pointer has moved this far, in points.
  static constexpr double kBubbleDragThreshold = 10;
  // The bubble shows its ring: it may be moved and the pointer is over it or drags it.
  [[nodiscard]] bool isBubbleActive() const;
  [[nodiscard]] bool isDraggingBubble() const { return m_isDraggingBubble; }
  // Where a drag in progress would drop the bubble; none without a drag.
  [[nodiscard]] std::optional<StudioCanvasComposition::Destination> bubbleDestination() const;
  // The project is still opening: the canvas shows its placeholder with a spinner.
  [[nodiscard]] bool isShowingLoading() const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
  void editChanged();

private:
  void watchEdits();
  void repaintCanvas();
  // The player shows new pictures: their frame is composed, then painted.
  void pictureArrived();
  // The editor time the canvas shows: the screen picture's while playing.
  [[nodiscard]] double shownTime() const;
  // Starts the skim badge's spring when the skim time gains or loses its value.
  void followSkim();
  [[nodiscard]] QRectF skimBadgeRect(const QString &label) const;
  [[nodiscard]] double skimLabelWidth(const QString &label) const;
  [[nodiscard]] QRectF flashRect() const;
  // The badge's or the flash's area with room for its spring's overshoot and its blur.
  void repaintAround(const QRectF &rect);
  void layoutTimelineChanged();
  // Redraws while `morph` glides and ends it after its time, unless a newer one replaced it.
  void followMorph(const StudioCanvasComposition::LayoutMorph &morph);
  // Drops the camera bubble, moved by `offset`, into the corner its centre is nearest.
  void dropCamera(QPointF offset);
  // Hover passes from the topmost layer down; the first that holds the point keeps it.
  bool hover(QPointF point);
  // Whether the movable bubble's rounded shape holds a canvas point.
  [[nodiscard]] bool bubbleHolds(QPointF point) const;
  void paintBubbleDrag(QPainter &painter) const;
  void showPointerHelp();

  // Who took the press in progress.
  enum class PressOwner { none, bubble, text, image, redaction, zoomTarget, crop };

  RecordingStudioModel &m_model;
  StudioCanvasComposition m_composition;
  StudioTextEditingLayer m_textLayer;
  StudioImageEditingLayer m_imageLayer;
  StudioRedactionEditingLayer m_redactionLayer;
  StudioZoomTargetOverlay m_zoomTarget;
  VideoCropOverlay m_cropOverlay;
  PressOwner m_pressOwner = PressOwner::none;
  bool m_cameraShown = false;
  bool m_isDroppingCamera = false;
  double m_bottomReserve = 0;
  std::optional<PlaybackFlash> m_flash;
  class SpringAnimator *m_flashIn;
  class QVariantAnimation *m_flashOut;
  class SpringAnimator *m_skimPresence;
  // The time the badge shows; kept while the badge leaves.
  std::optional<double> m_shownSkim;
  // The label last shown in the badge, measured.
  struct SkimLabel {
    QString text;
    double width = 0;
  };
  mutable std::optional<SkimLabel> m_skimLabel;
  bool m_pressTaken = false;
  bool m_pressedOnCanvas = false;
  std::optional<QPointF> m_bubbleDragStart;
  bool m_isDraggingBubble = false;
  bool m_isHoveringBubble = false;
  StudioCanvasShadow m_shadow;
  class QTimer *m_morphTicker;
  // Turns the loading spinner while the project opens.
  class QTimer *m_spinTicker;
  int m_spinStep = 0;
};
