#pragma once

#include "annotation/AnnotationBackgroundSettings.h"

#include <QWidget>

#include <functional>

class QPainter;
class SpringAnimator;

// A small pad standing for the capture: it shows where the sharp area of the
// progressive blur lies and how large it is (a circle around a point, or a
// band at an angle), measured with the renderer's own blur geometry over the
// pad's rectangle. Dragging (a single click included) moves the focal point;
// a double-click springs it back to the centre. The host owns every value:
// the pad reads them through `state` on each paint and writes positions
// through `setPosition`.
class AnnotationFocusPositionPad final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 118;

  struct State {
    QPointF position{0.5, 0.5};  // 0 … 1 on each axis, y from the top
    AnnotationProgressiveBlurMode mode = AnnotationProgressiveBlurMode::radial;
    double focusSize = 0.45;
    double directionDegrees = 0;
  };

  AnnotationFocusPositionPad(std::function<State()> state, std::function<void(QPointF)> setPosition,
                             std::function<void()> onInteractionBegan, QWidget *parent = nullptr);
  ~AnnotationFocusPositionPad() override;

  [[nodiscard]] bool isDragging() const { return m_isDragging; }
  [[nodiscard]] bool isHovering() const { return m_isHovering; }
  // The drawn focus area in pad coordinates: the circle's bounds, or the
  // unrotated band's bounds centred on the focal point.
  [[nodiscard]] QRectF focusArea() const;
  [[nodiscard]] QPointF focusPoint() const;
  // The marker's current diameter (it grows while a drag lasts).
  [[nodiscard]] double markerDiameter() const;
  // "X 50, Y 50, size 45 percent": whole percentages cut toward zero.
  [[nodiscard]] static QString accessibilityValue(const State &state);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  [[nodiscard]] QRectF focusArea(const State &state) const;
  void paintFocusArea(QPainter &painter, const State &state, AnnotationProgressiveBlurMode mode, double opacity) const;
  void dragTo(QPointF local);
  void endDrag();
  [[nodiscard]] QPainterPath outline() const;
  void refreshAccessibility();

  std::function<State()> m_state;
  std::function<void(QPointF)> m_setPosition;
  std::function<void()> m_onInteractionBegan;
  bool m_isDragging = false;
  bool m_isHovering = false;
  SpringAnimator *m_marker;
  SpringAnimator *m_centring;
  QPointF m_centringFrom;
  // A change of mode fades the old focus shape into the new one.
  SpringAnimator *m_modeFade;
  AnnotationProgressiveBlurMode m_drawnMode;
  AnnotationProgressiveBlurMode m_previousMode;
  bool m_isCentring = false;
};
