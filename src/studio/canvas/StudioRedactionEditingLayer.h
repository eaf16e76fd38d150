#pragma once

#include "annotation/CropRectEditor.h"
#include "studio/lanes/RecordingRedaction.h"

#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

class QPainter;
class RecordingStudioModel;
struct StudioCanvasGeometry;

// Pixelate and blur boxes on the paused canvas: the box under the pointer
// and the selected box are outlined; a click selects a box, a drag moves it,
// the eight grips of the selected box resize it; one undo step per drag. The
// pixelation itself is drawn with the picture, from the model.
class StudioRedactionEditingLayer {
public:
  struct Grip {
    CropHandle handle;
    // The grip's centre as a fraction of the box.
    double fx;
    double fy;
    bool isCorner;
    bool isHorizontal;
  };
  // In the order of the crop handles.
  static const std::array<Grip, 8> kGrips;

  explicit StudioRedactionEditingLayer(RecordingStudioModel &model) : m_model(model) {}

  // Present while paused, not cropping, with the screen card shown and a box visible.
  [[nodiscard]] bool isActive(const StudioCanvasGeometry &geometry) const;
  [[nodiscard]] std::vector<RecordingRedaction> redactions() const;
  // A box's place on the canvas.
  [[nodiscard]] static QRectF boxRect(const QRectF &normalized, const QRectF &pictureRect);
  // Where a box takes the press: at least 4 points each way.
  [[nodiscard]] static QRectF hitRect(const QRectF &box);
  // The box after a drag by a normalised movement, from a grip or (none) by
  // its body; grips keep each edge in the picture and 0.02 from the other.
  [[nodiscard]] static QRectF dragged(const QRectF &normalized, std::optional<CropHandle> grip, QPointF movement);

  struct Target {
    RecordingRedaction box;
    std::optional<CropHandle> grip;
  };
  // The topmost box or grip under a canvas point.
  [[nodiscard]] std::optional<Target> targetAt(QPointF point, const StudioCanvasGeometry &geometry) const;

  // A press: true when a box or grip took it. A grip's drag begins at once.
  bool press(QPointF point, const StudioCanvasGeometry &geometry);
  // The pointer moved with the button down or (hover) without it; true when something shown changed.
  bool move(QPointF point, const StudioCanvasGeometry &geometry, bool buttonDown);
  // The press ended: a click selects the box, a drag becomes one undo step.
  void release();
  [[nodiscard]] std::optional<QUuid> hoveredID() const { return m_hoveredID; }
  [[nodiscard]] bool isDragging() const { return m_dragBase.has_value(); }

  void paint(QPainter &painter, const StudioCanvasGeometry &geometry) const;

private:
  void begin(const RecordingRedaction &box);
  void drag(QPointF translation, const StudioCanvasGeometry &geometry);

  RecordingStudioModel &m_model;
  std::optional<Target> m_pressed;
  QPointF m_pressPoint;
  std::optional<RecordingRedaction> m_dragBase;
  std::optional<QUuid> m_hoveredID;
};
