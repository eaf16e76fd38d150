#pragma once

#include "studio/lanes/RecordingImageOverlay.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <optional>
#include <vector>

class QPainter;
class QTransform;
class RecordingStudioModel;

// Pictures on the paused canvas: the one under the pointer and the selected
// one are outlined; a click selects a picture, a drag moves it, the grip on
// the selected picture's turned bottom-trailing corner scales it about its
// centre; one undo step per drag. The picture is drawn with the frame, from
// the model.
class StudioImageEditingLayer {
public:
  explicit StudioImageEditingLayer(RecordingStudioModel &model) : m_model(model) {}

  // Present while paused, not cropping, with a picture visible.
  [[nodiscard]] bool isActive() const;
  [[nodiscard]] std::vector<RecordingImageOverlay> images() const;
  // The upright rectangle the picture is drawn in, before its turn.
  [[nodiscard]] static QRectF pictureRect(const RecordingImageOverlay &image, QSizeF canvasSize);
  // Where the picture takes the press, upright about its centre: at least 8 points each way.
  [[nodiscard]] static QSizeF hitSize(const RecordingImageOverlay &image, QSizeF canvasSize);
  // From the picture's upright frame (origin at its centre) to the canvas.
  [[nodiscard]] static QTransform itemTransform(const RecordingImageOverlay &image, QSizeF canvasSize);
  // The grip's centre on the canvas: the turned bottom-trailing corner of the hit area.
  [[nodiscard]] static QPointF gripCentre(const RecordingImageOverlay &image, QSizeF canvasSize);
  // How much a grip drag by `translation` scales a picture of `size` turned by
  // `rotationDegrees`: 1 plus the movement along the half-diagonal over its
  // length, never below 0.05.
  [[nodiscard]] static double scaleFactor(QPointF translation, QSizeF size, double rotationDegrees);

  struct Target {
    RecordingImageOverlay image;
    bool isGrip = false;
  };
  [[nodiscard]] std::optional<Target> targetAt(QPointF point, QSizeF canvasSize) const;

  // A press: true when a picture or its grip took it. A grip's drag begins at once.
  bool press(QPointF point, QSizeF canvasSize);
  bool move(QPointF point, QSizeF canvasSize, bool buttonDown);
  void release();
  [[nodiscard]] std::optional<QUuid> hoveredID() const { return m_hoveredID; }
  [[nodiscard]] bool isDragging() const { return m_dragBase.has_value(); }

  void paint(QPainter &painter, QSizeF canvasSize, bool isDark) const;

private:
  void begin(const RecordingImageOverlay &image);
  void drag(QPointF translation, QSizeF canvasSize);

  RecordingStudioModel &m_model;
  std::optional<Target> m_pressed;
  QPointF m_pressPoint;
  std::optional<RecordingImageOverlay> m_dragBase;
  std::optional<QUuid> m_hoveredID;
};
