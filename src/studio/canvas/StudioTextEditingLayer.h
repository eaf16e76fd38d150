#pragma once

#include "studio/motion/RecordingTextOverlay.h"

#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <optional>
#include <vector>

class QPainter;
class RecordingStudioModel;

// Texts on the paused canvas: the one under the pointer and the selected one
// are outlined; a click selects a text, a drag moves it, one undo step per
// drag. The canvas feeds it presses in canvas points; the text itself is
// drawn with the picture, from the model.
class StudioTextEditingLayer {
public:
  explicit StudioTextEditingLayer(RecordingStudioModel &model) : m_model(model) {}

  // Present while paused, not cropping, with a text visible at the shown time.
  [[nodiscard]] bool isActive() const;
  // The texts visible at the shown time, in lane order.
  [[nodiscard]] std::vector<RecordingTextOverlay> texts() const;
  // Where a text can be grabbed: its padded block, at least 8 points each way.
  [[nodiscard]] static QRectF hitRect(const RecordingTextOverlay &text, QSizeF canvasSize);
  // The topmost text under a canvas point.
  [[nodiscard]] std::optional<RecordingTextOverlay> textAt(QPointF point, QSizeF canvasSize) const;

  // A press: true when a text took it.
  bool press(QPointF point, QSizeF canvasSize);
  // The pointer moved with the button down (a drag starts after 2 points) or
  // without it (hover); true when something shown changed.
  bool move(QPointF point, QSizeF canvasSize, bool buttonDown);
  // The press ended: a click selects the text, a drag becomes one undo step.
  void release();
  [[nodiscard]] std::optional<QUuid> hoveredID() const { return m_hoveredID; }
  [[nodiscard]] bool isDragging() const { return m_dragBase.has_value(); }

  // The outlines of the hovered and the selected text.
  void paint(QPainter &painter, QSizeF canvasSize, bool isDark) const;

private:
  RecordingStudioModel &m_model;
  std::optional<RecordingTextOverlay> m_pressed;
  QPointF m_pressPoint;
  std::optional<RecordingTextOverlay> m_dragBase;
  std::optional<QUuid> m_hoveredID;
};
