#pragma once

#include "annotation/CropRectEditor.h"

#include <QRectF>
#include <QWidget>

#include <optional>

class AnnotationEditorModel;

// The crop rectangle over the image while cropping: the part to be cut away
// dimmed, a rule-of-thirds grid, a two-tone border, a move drag inside the
// rectangle and a drag per grip. It keeps no crop of its own: it reads and
// writes the model's. Coordinates are the canvas's view points.
class AnnotationCropOverlay final : public QWidget {
  Q_OBJECT
public:
  explicit AnnotationCropOverlay(AnnotationEditorModel &model, QWidget *parent = nullptr);

  void setImageFrame(const QRectF &imageFrame);
  [[nodiscard]] QRectF cropViewRect() const;
  // Every grip when freeform, only the corners for a fixed or the original aspect.
  [[nodiscard]] QList<CropHandle> visibleHandles() const;
  [[nodiscard]] QPointF handlePoint(CropHandle handle) const;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  [[nodiscard]] std::optional<CropHandle> handleAt(QPointF point) const;

  AnnotationEditorModel &m_model;
  QRectF m_imageFrame;
  std::optional<CropHandle> m_draggedHandle;
  std::optional<QRectF> m_moveStartCrop;
  QPointF m_pressPoint;
  bool m_moving = false;
};
