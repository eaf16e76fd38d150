#pragma once

#include "mascot/PoboClock.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QUrl>
#include <QWidget>

#include <optional>

class QTimer;

// The mascot window's content: the sprite standing on a soft floor shadow,
// with its animations (breathing, the jog while recording, the hop and the
// landing) evaluated from their keyframes on a timer at their capped frame
// rates. Every animation acts around the feet (the bottom centre). It tells
// its pointer events and the image files dragged onto it through its signals.
// GUI thread only.
class PoboPetView final : public QWidget {
  Q_OBJECT
public:
  explicit PoboPetView(QWidget *parent = nullptr);
  ~PoboPetView() override;

  // The animations' clock; tests replace it.
  PoboClock::Source clock = PoboClock::uptime;

  void layoutStage(QSizeF stage);
  // The sprite at `scale` of its pixels, mirrored when `flip` is -1.
  void setPicture(const QImage &image, double scale, int flip);
  [[nodiscard]] QSizeF pictureSize() const { return m_pictureSize; }
  [[nodiscard]] int flip() const { return m_flip; }

  // A running breath or jog is replaced by the next call; off removes it.
  void breathe(bool on, double periodSeconds);
  void jog(bool on, double lift);
  void hop(double rise, bool withLift);
  void land();
  // The drag tilt in degrees (positive counter-clockwise); none at rest. It
  // takes the place of the jog's sway.
  void setDragTilt(std::optional<double> degrees);

  [[nodiscard]] bool breathing() const { return m_breathStart.has_value(); }
  [[nodiscard]] bool jogging() const { return m_jogStart.has_value(); }
  [[nodiscard]] bool hopping() const;
  [[nodiscard]] bool landing() const;
  // The frame rate the animation timer runs at now; 0 when nothing moves.
  [[nodiscard]] int frameRate() const;

  // The current frame as drawn (transparent where nothing is).
  [[nodiscard]] const QImage &frameImage() const { return m_frame; }
  // Draws the frame for the clock's time now.
  void renderFrame();

  // The image files among the URLs of a drag.
  [[nodiscard]] static QList<QUrl> images(const QList<QUrl> &urls);

Q_SIGNALS:
  void pointerEntered();
  void pointerExited();
  // The left button, at global positions.
  void pressed(QPointF globalPosition);
  void draggedTo(QPointF globalPosition);
  void released();
  // The right button came up.
  void menuRequested(QPoint globalPosition);
  // A drag that carries image files came in (a drag without any is refused),
  // left again, or was dropped.
  void imagesEntered(const QList<QUrl> &images);
  void imagesLeft();
  void imagesDropped(const QList<QUrl> &images);

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void animationsChanged();

  QSizeF m_stage{120, 120};
  QImage m_picture;
  double m_scale = 1;
  int m_flip = 1;
  QSizeF m_pictureSize;
  std::optional<double> m_breathStart;
  double m_breathPeriod = 1.7;
  std::optional<double> m_jogStart;
  double m_jogLift = 0;
  std::optional<double> m_hopStart;
  double m_hopRise = 0;
  bool m_hopLift = false;
  std::optional<double> m_landStart;
  std::optional<double> m_dragTilt;
  QImage m_frame;
  QTimer *m_timer;
};
