#pragma once

#include <QImage>
#include <QPainterPath>
#include <QWidget>

// The dotted workspace behind an editor canvas: a flat ground with a regular
// grid of small dots, drawn as one path with one fill into a picture kept per
// size, device-pixel ratio and colours. A repaint of part of the workspace
// (under a canvas that redraws every frame) copies only that part.
class AnnotationEditorWorkspaceBackground : public QWidget {
  Q_OBJECT
public:
  AnnotationEditorWorkspaceBackground(qreal dotSpacing, qreal dotRadius, QWidget *parent = nullptr);

  void setDots(qreal dotSpacing, qreal dotRadius);

  // Dot centres at spacing/2 + k·spacing in both directions, up to and
  // including the far edges. A spacing of 0 or less (or not finite) has no dots.
  [[nodiscard]] static QPainterPath dotPath(QSizeF size, qreal dotSpacing, qreal dotRadius);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  qreal m_dotSpacing;
  qreal m_dotRadius;
  QImage m_picture;
  QRgb m_pictureGround = 0;
  QRgb m_pictureDots = 0;
};
