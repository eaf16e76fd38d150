#pragma once

#include "studio/motion/ZoomCue.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;
class RecordingStudioModel;
struct StudioCanvasGeometry;

// Where the selected zoom will look, on the paused canvas: the part of the
// card the zoom fills it with, the rest dimmed. A fixed zoom is aimed by
// dragging that rectangle, one undo step per drag; any other zoom only shows
// where the pointer is.
class StudioZoomTargetOverlay {
public:
  explicit StudioZoomTargetOverlay(RecordingStudioModel &model) : m_model(model) {}

  // The selected cue while the overlay shows: paused, not cropping, zooms on,
  // an enabled cue selected and the screen card shown.
  [[nodiscard]] std::optional<ZoomCue> cue(const StudioCanvasGeometry &geometry) const;
  // The normalised content point the zoom centres on.
  [[nodiscard]] QPointF target(const ZoomCue &cue) const;
  // The part of the card a zoom of `zoom` about `target` fills the card with; always inside the card.
  [[nodiscard]] static QRectF targetRect(const QRectF &cardRect, QSizeF contentFillSize, double zoom, QPointF target);
  // The badge: the zoom with one fraction digit and "×", or "Follows pointer".
  [[nodiscard]] static QString badgeText(const ZoomCue &cue);
  [[nodiscard]] static QString help(const ZoomCue &cue);

  // A press inside the rectangle is the overlay's, even where it does nothing.
  bool press(QPointF point, const StudioCanvasGeometry &geometry);
  // A fixed zoom's drag starts after 10 points; hover marks a fixed zoom's rectangle.
  bool move(QPointF point, const StudioCanvasGeometry &geometry, bool buttonDown);
  void release();
  [[nodiscard]] bool isHovering() const { return m_isHovering; }
  [[nodiscard]] bool isDragging() const { return m_dragStartPoint.has_value(); }
  [[nodiscard]] bool contains(QPointF point, const StudioCanvasGeometry &geometry) const;

  void paint(QPainter &painter, const StudioCanvasGeometry &geometry) const;

private:
  [[nodiscard]] QRectF currentRect(const ZoomCue &cue, const StudioCanvasGeometry &geometry) const;

  RecordingStudioModel &m_model;
  bool m_pressed = false;
  QPointF m_pressPoint;
  std::optional<QPointF> m_dragStartPoint;
  bool m_isHovering = false;
};
