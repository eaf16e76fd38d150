#include "AnnotationFocusPositionPad.h"

#include "annotation/render/AnnotationProgressiveBlurGeometry.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/DynamicColor.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kFocusPadCorner = 8;
constexpr qreal kFocusPadMarker = 10;
constexpr qreal kFocusPadMarkerDragging = 12;
const SpringAnimation kFocusPadMarkerSpring{0.12, 0.85, 0};
const SpringAnimation kFocusPadCentreSpring{0.18, 0.85, 0};
const SpringAnimation kFocusPadModeSpring{0.18, 0.85, 0};

QColor focusPadTint(const DynamicColor &color, const QWidget *widget, double opacity) {
  QColor c = color.resolve(widget);
  c.setAlphaF(c.alphaF() * opacity);
  return c;
}

}  // namespace

AnnotationFocusPositionPad::AnnotationFocusPositionPad(std::function<State()> state,
                                                       std::function<void(QPointF)> setPosition,
                                                       std::function<void()> onInteractionBegan, QWidget *parent)
    : QWidget(parent),
      m_state(std::move(state)),
      m_setPosition(std::move(setPosition)),
      m_onInteractionBegan(std::move(onInteractionBegan)),
      m_marker(new SpringAnimator(kFocusPadMarker, this)),
      m_centring(new SpringAnimator(1, this)),
      m_modeFade(new SpringAnimator(1, this)),
      m_drawnMode(m_state().mode),
      m_previousMode(m_drawnMode) {
  setObjectName(QStringLiteral("AnnotationFocusPositionPad"));
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  setToolTip(tr("Drag to move the sharp focal area. Double-click to center."));
  setAccessibleName(tr("Blur focus position"));
  AppearanceScope::repaintOnChange(this);
  connect(m_marker, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  connect(m_modeFade, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  connect(m_centring, &SpringAnimator::valueChanged, this, [this](double t) {
    if (!m_isCentring) return;
    const QPointF centre(0.5, 0.5);
    if (m_setPosition) m_setPosition(m_centringFrom + (centre - m_centringFrom) * t);
    update();
  });
  refreshAccessibility();
}

AnnotationFocusPositionPad::~AnnotationFocusPositionPad() = default;

QSize AnnotationFocusPositionPad::sizeHint() const { return {200, kHeight}; }
QSize AnnotationFocusPositionPad::minimumSizeHint() const { return {40, kHeight}; }

QPointF AnnotationFocusPositionPad::focusPoint() const {
  const State s = m_state();
  const AnnotationProgressiveBlurGeometry geometry(QRectF(0, 0, width(), height()), s.position, s.focusSize, 0,
                                                   s.directionDegrees, 0,
                                                   AnnotationProgressiveBlurGeometry::CoordinateOrigin::upperLeft);
  return geometry.focus;
}

QRectF AnnotationFocusPositionPad::focusArea() const { return focusArea(m_state()); }

QRectF AnnotationFocusPositionPad::focusArea(const State &s) const {
  const AnnotationProgressiveBlurGeometry geometry(QRectF(0, 0, width(), height()), s.position, s.focusSize, 0,
                                                   s.directionDegrees, 0,
                                                   AnnotationProgressiveBlurGeometry::CoordinateOrigin::upperLeft);
  if (s.mode == AnnotationProgressiveBlurMode::radial) {
    const double r = geometry.radialFocusRadius;
    return {geometry.focus.x() - r, geometry.focus.y() - r, 2 * r, 2 * r};
  }
  // Twice the diagonal, so the band crosses the pad at any angle.
  const double length = 2 * std::hypot(width(), height());
  const double thickness = std::max(2.0, 2 * geometry.directionalFocusHalfWidth);
  return {geometry.focus.x() - length / 2, geometry.focus.y() - thickness / 2, length, thickness};
}

void AnnotationFocusPositionPad::paintFocusArea(QPainter &painter, const State &state,
                                                AnnotationProgressiveBlurMode mode, double opacity) const {
  State shape = state;
  shape.mode = mode;
  const QRectF area = focusArea(shape);
  const QPointF focus = area.center();
  const QColor highlight = Palette::highlight().resolve(this);
  const auto withAlpha = [&](double alpha) {
    QColor c = highlight;
    c.setAlphaF(c.alphaF() * alpha * std::clamp(opacity, 0.0, 1.0));
    return c;
  };
  painter.save();
  if (mode == AnnotationProgressiveBlurMode::radial) {
    painter.setBrush(withAlpha(0.055));
    painter.setPen(QPen(withAlpha(0.34), 1));
    painter.drawEllipse(area);
  } else {
    painter.translate(focus);
    painter.rotate(state.directionDegrees);
    painter.translate(-focus);
    painter.setBrush(withAlpha(0.055));
    painter.setPen(QPen(withAlpha(0.28), 1));
    painter.drawPath(Drawing::continuousRoundedRect(area, 3));
  }
  painter.restore();
}

double AnnotationFocusPositionPad::markerDiameter() const { return m_marker->value(); }

QString AnnotationFocusPositionPad::accessibilityValue(const State &state) {
  const auto whole = [](double fraction) { return static_cast<long long>(std::trunc(fraction * 100)); };
  return tr("X %1, Y %2, size %3 percent")
      .arg(whole(state.position.x()))
      .arg(whole(state.position.y()))
      .arg(whole(state.focusSize));
}

void AnnotationFocusPositionPad::refreshAccessibility() {
  const QString value = accessibilityValue(m_state());
  if (accessibleDescription() != value) setAccessibleDescription(value);
}

QPainterPath AnnotationFocusPositionPad::outline() const {
  return Drawing::continuousRoundedRect(QRectF(rect()), kFocusPadCorner);
}

void AnnotationFocusPositionPad::paintEvent(QPaintEvent *) {
  refreshAccessibility();
  const State state = m_state();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath clip = outline();
  painter.save();
  painter.setClipPath(clip);

  painter.fillPath(clip, focusPadTint(Color::primary(), this, m_isHovering ? 0.055 : 0.035));

  painter.setPen(QPen(focusPadTint(Color::primary(), this, 0.10), 0.5));
  painter.drawLine(QPointF(width() / 2.0, 0), QPointF(width() / 2.0, height()));
  painter.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));

  if (state.mode != m_drawnMode) {
    m_previousMode = m_drawnMode;
    m_drawnMode = state.mode;
    m_modeFade->jumpTo(0);
    m_modeFade->animateTo(1, kFocusPadModeSpring);
  }
  const double fade = m_modeFade->value();
  if (fade < 1) paintFocusArea(painter, state, m_previousMode, 1 - fade);
  paintFocusArea(painter, state, state.mode, fade);
  const QPointF focus = focusArea(state).center();

  const double d = markerDiameter();
  const QRectF marker(focus.x() - d / 2, focus.y() - d / 2, d, d);
  Drawing::shadow(painter, Drawing::circle(marker), QColor::fromRgbF(0, 0, 0, 0.22f), 3, QPointF(0, 1));
  painter.setBrush(Palette::highlight().resolve(this));
  painter.setPen(QPen(QColor(255, 255, 255, 230), 1.5));
  painter.drawEllipse(marker);
  painter.restore();

  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(focusPadTint(Color::primary(), this, 0.12), 0.5));
  painter.drawPath(clip);
}

void AnnotationFocusPositionPad::dragTo(QPointF local) {
  if (!m_isDragging) {
    m_isDragging = true;
    // A drag takes over from a running return to the centre.
    m_isCentring = false;
    m_centring->jumpTo(1);
    m_marker->animateTo(kFocusPadMarkerDragging, kFocusPadMarkerSpring);
    if (m_onInteractionBegan) m_onInteractionBegan();
  }
  const double w = width();
  const double h = height();
  const double x = std::clamp(w > 1 ? local.x() / w : local.x(), 0.0, 1.0);
  const double y = std::clamp(h > 1 ? local.y() / h : local.y(), 0.0, 1.0);
  if (m_setPosition) m_setPosition(QPointF(x, y));
  update();
}

void AnnotationFocusPositionPad::endDrag() {
  if (!m_isDragging) return;
  m_isDragging = false;
  m_marker->animateTo(kFocusPadMarker, kFocusPadMarkerSpring);
  update();
}

void AnnotationFocusPositionPad::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !outline().contains(event->position())) {
    QWidget::mousePressEvent(event);
    return;
  }
  dragTo(event->position());
}

void AnnotationFocusPositionPad::mouseMoveEvent(QMouseEvent *event) {
  if (m_isDragging && (event->buttons() & Qt::LeftButton)) dragTo(event->position());
}

void AnnotationFocusPositionPad::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) endDrag();
}

void AnnotationFocusPositionPad::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  if (m_onInteractionBegan) m_onInteractionBegan();
  m_centringFrom = m_state().position;
  m_isCentring = false;
  m_centring->jumpTo(0);
  m_isCentring = true;
  m_centring->animateTo(1, kFocusPadCentreSpring);
}

void AnnotationFocusPositionPad::enterEvent(QEnterEvent *event) {
  m_isHovering = true;
  update();
  QWidget::enterEvent(event);
}

void AnnotationFocusPositionPad::leaveEvent(QEvent *event) {
  m_isHovering = false;
  update();
  QWidget::leaveEvent(event);
}
