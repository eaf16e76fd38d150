#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>

class SpringAnimator;

// The small picture of the frame that aims a fixed zoom: a dot marks the
// target, an outline the part of the frame that stays visible at the
// magnification. A press or drag moves the target there, a double click
// puts it back in the centre. The pad knows nothing of cues: its owner
// shows a position (normalised, x from the left, y from the top) and
// receives every position the pad writes.
class RecordingZoomFocusPad final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 118;

  RecordingZoomFocusPad(QPointF position, double magnification, std::function<void(QPointF)> onChange,
                        QWidget *parent = nullptr);
  ~RecordingZoomFocusPad() override;

  // From the owner: what the bound position and magnification are now.
  void setPosition(QPointF position);
  void setMagnification(double magnification);
  [[nodiscard]] QPointF position() const { return m_position; }
  [[nodiscard]] double magnification() const { return m_magnification; }
  [[nodiscard]] bool isDragging() const { return m_isDragging; }
  [[nodiscard]] bool isHovering() const { return m_isHovering; }

  struct Geometry {
    QPointF target;  // the dot's centre
    QRectF outline;  // the visible area
  };
  // Where the dot and the outline lie for a position and magnification on a
  // pad of `size`: a coordinate that is not finite aims at the middle, others
  // are limited to the pad; the outline follows the target but stays inside.
  [[nodiscard]] static Geometry geometry(QPointF position, double magnification, QSizeF size);
  // The position a press at `location` on a pad of `size` writes.
  [[nodiscard]] static QPointF positionAt(QPointF location, QSizeF size);
  // "X 25, Y 50, 2.0 times zoom"; a coordinate that is not finite reads as 0.
  [[nodiscard]] static QString accessibilityValue(QPointF position, double magnification);
  [[nodiscard]] double dotDiameter() const;

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  void write(QPointF position);
  void setDragging(bool dragging);

  QPointF m_position;
  double m_magnification;
  std::function<void(QPointF)> m_onChange;
  bool m_isDragging = false;
  bool m_isHovering = false;
  // Drawn state, sprung towards the bound one.
  SpringAnimator *m_dot;
  SpringAnimator *m_shownMagnification;
  SpringAnimator *m_centring;
  QPointF m_centringFrom;
};
