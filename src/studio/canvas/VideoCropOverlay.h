#pragma once

#include "annotation/CropRectEditor.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;
class RecordingStudioModel;

// The crop rectangle over the whole uncropped video while the crop is
// edited: outside dimmed, thirds inside, a border, grips on the corners and
// (freeform only) the edges, the inside a handle to move it. Drags change the
// model's working rectangle; applying it is the crop bar's.
class VideoCropOverlay {
public:
  explicit VideoCropOverlay(RecordingStudioModel &model) : m_model(model) {}

  [[nodiscard]] bool isActive() const;
  // The working rectangle, standardised, placed over `videoFrame`.
  [[nodiscard]] static QRectF cropViewRect(const QRectF &normalized, const QRectF &videoFrame);
  // Every grip for a freeform crop, the corners only for a fixed aspect.
  [[nodiscard]] static std::vector<CropHandle> visibleHandles(CropAspectRatio aspect);
  [[nodiscard]] static QPointF handlePoint(CropHandle handle, const QRectF &cropViewRect);
  // The move area: the crop, at least one point each way.
  [[nodiscard]] static QRectF moveArea(const QRectF &cropViewRect);
  // A grip drag resizes about the centre with Alt, or with Ctrl and Shift together.
  [[nodiscard]] static bool resizesAboutCentre(Qt::KeyboardModifiers modifiers);

  // Presses carry the modifiers of their own event, never the keyboard's state at another moment.
  bool press(QPointF point, const QRectF &videoFrame, Qt::KeyboardModifiers modifiers);
  void move(QPointF point, const QRectF &videoFrame, Qt::KeyboardModifiers modifiers);
  void release();
  [[nodiscard]] std::optional<CropHandle> draggedHandle() const { return m_handle; }

  void paint(QPainter &painter, QSizeF canvasSize, const QRectF &videoFrame) const;

private:
  void dragHandle(QPointF point, const QRectF &videoFrame, Qt::KeyboardModifiers modifiers);

  RecordingStudioModel &m_model;
  std::optional<CropHandle> m_handle;
  bool m_isMoving = false;
  QPointF m_pressPoint;
  std::optional<QRectF> m_moveStartCrop;
};
