#include "RecordingZoomFocusPad.h"

#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/DynamicColor.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString padText(const char *text) { return QCoreApplication::translate("RecordingZoomFocusPad", text); }

double padUnit(double value) {
  if (!std::isfinite(value)) return 0.5;
  if (value <= 0) return 0;
  return value > 1 ? 1 : value;
}

int wholePercent(double value) {
  const double scaled = value * 100;
  if (!std::isfinite(scaled)) return 0;
  return int(std::clamp(std::trunc(scaled), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// Reads the pad's value (where the target is and how far it zooms) to assistive tools.
class ZoomFocusPadAccessible final : public QAccessibleWidget {
public:
  explicit ZoomFocusPadAccessible(RecordingZoomFocusPad *pad) : QAccessibleWidget(pad, QAccessible::Slider) {}
  QString text(QAccessible::Text kind) const override {
    auto *pad = static_cast<RecordingZoomFocusPad *>(widget());
    if (kind == QAccessible::Value) return RecordingZoomFocusPad::accessibilityValue(pad->position(), pad->magnification());
    return QAccessibleWidget::text(kind);
  }
  int childCount() const override { return 0; }
};

QAccessibleInterface *zoomFocusPadAccessible(const QString &, QObject *object) {
  if (auto *pad = qobject_cast<RecordingZoomFocusPad *>(object)) return new ZoomFocusPadAccessible(pad);
  return nullptr;
}

const SpringAnimation kOutlineSpring{0.16, 0.85, 0};
const SpringAnimation kDotSpring{0.12, 0.85, 0};
const SpringAnimation kCentreSpring{0.18, 0.85, 0};

}  // namespace

RecordingZoomFocusPad::RecordingZoomFocusPad(QPointF position, double magnification,
                                             std::function<void(QPointF)> onChange, QWidget *parent)
    : QWidget(parent),
      m_position(position),
      m_magnification(magnification),
      m_onChange(std::move(onChange)),
      m_dot(new SpringAnimator(10, this)),
      m_shownMagnification(new SpringAnimator(magnification, this)),
      m_centring(new SpringAnimator(1, this)) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(zoomFocusPadAccessible);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setObjectName(QStringLiteral("RecordingZoomFocusPad"));
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMouseTracking(false);
  setCursor(Qt::CrossCursor);
  setToolTip(padText("Drag to position the fixed camera target. The outline shows the visible area. Double-click to center."));
  setAccessibleName(padText("Fixed camera target"));
  setAccessibleDescription(padText("Drag to move the target. Double-click to center."));
  for (SpringAnimator *animator : {m_dot, m_shownMagnification, m_centring})
    connect(animator, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
}

RecordingZoomFocusPad::~RecordingZoomFocusPad() = default;

QSize RecordingZoomFocusPad::sizeHint() const { return {240, kHeight}; }

void RecordingZoomFocusPad::setPosition(QPointF position) {
  if (position == m_position) return;
  m_position = position;
  update();
}

void RecordingZoomFocusPad::setMagnification(double magnification) {
  if (magnification == m_magnification) return;
  m_magnification = magnification;
  m_shownMagnification->animateTo(std::isnan(magnification) ? 1 : magnification, kOutlineSpring);
  update();
}

double RecordingZoomFocusPad::dotDiameter() const { return m_dot->value(); }

RecordingZoomFocusPad::Geometry RecordingZoomFocusPad::geometry(QPointF position, double magnification, QSizeF size) {
  const QPointF target(padUnit(position.x()) * size.width(), padUnit(position.y()) * size.height());
  const double m = std::isnan(magnification) ? 1 : std::max(magnification, 1.0);
  const QSizeF visible(size.width() / m, size.height() / m);
  const auto centre = [](double point, double extent, double side) {
    return std::min(extent - side / 2, std::max(point, side / 2));
  };
  const QPointF middle(centre(target.x(), size.width(), visible.width()), centre(target.y(), size.height(), visible.height()));
  return {target, QRectF(middle - QPointF(visible.width() / 2, visible.height() / 2), visible)};
}

QPointF RecordingZoomFocusPad::positionAt(QPointF location, QSizeF size) {
  return {padUnit(location.x() / std::max(1.0, size.width())), padUnit(location.y() / std::max(1.0, size.height()))};
}

QString RecordingZoomFocusPad::accessibilityValue(QPointF position, double magnification) {
  return padText("X %1, Y %2, %3 times zoom")
      .arg(wholePercent(position.x()))
      .arg(wholePercent(position.y()))
      .arg(QLocale().toString(std::isfinite(magnification) ? magnification : 0.0, 'f', 1));
}

void RecordingZoomFocusPad::write(QPointF position) {
  m_position = position;
  update();
  if (m_onChange) m_onChange(position);
}

void RecordingZoomFocusPad::setDragging(bool dragging) {
  if (dragging == m_isDragging) return;
  m_isDragging = dragging;
  m_dot->animateTo(dragging ? 12 : 10, kDotSpring);
  update();
}

void RecordingZoomFocusPad::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_centring->jumpTo(1);
  setDragging(true);
  write(positionAt(event->position(), size()));
}

void RecordingZoomFocusPad::mouseMoveEvent(QMouseEvent *event) {
  if (!m_isDragging) return QWidget::mouseMoveEvent(event);
  write(positionAt(event->position(), size()));
}

void RecordingZoomFocusPad::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) setDragging(false);
  QWidget::mouseReleaseEvent(event);
}

void RecordingZoomFocusPad::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  // The dot glides from where it is drawn to the centre; the position is written at once.
  m_centringFrom = geometry(m_position, m_magnification, size()).target;
  m_centring->jumpTo(0);
  m_centring->animateTo(1, kCentreSpring);
  write(QPointF(0.5, 0.5));
}

void RecordingZoomFocusPad::enterEvent(QEnterEvent *event) {
  m_isHovering = true;
  update();
  QWidget::enterEvent(event);
}

void RecordingZoomFocusPad::leaveEvent(QEvent *event) {
  m_isHovering = false;
  update();
  QWidget::leaveEvent(event);
}

void RecordingZoomFocusPad::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = AppearanceScope::isDark(this);
  const QRectF bounds(rect());
  const QPainterPath shape = Drawing::continuousRoundedRect(bounds, 8);
  painter.setClipPath(shape);
  painter.fillPath(shape, Color::primary().withOpacity(m_isHovering ? 0.055 : 0.035).resolve(dark));

  painter.setPen(QPen(Color::primary().withOpacity(0.1).resolve(dark), 0.5));
  painter.drawLine(QPointF(bounds.center().x(), bounds.top()), QPointF(bounds.center().x(), bounds.bottom()));
  painter.drawLine(QPointF(bounds.left(), bounds.center().y()), QPointF(bounds.right(), bounds.center().y()));

  const Geometry shownGeometry = geometry(m_position, m_shownMagnification->value(), bounds.size());
  const QColor highlight = Palette::highlight().resolve(dark);
  QColor outlineFill = highlight;
  outlineFill.setAlphaF(0.055f);
  QColor outlineStroke = highlight;
  outlineStroke.setAlphaF(0.34f);
  const QPainterPath outline = Drawing::continuousRoundedRect(shownGeometry.outline.adjusted(0.5, 0.5, -0.5, -0.5), 5);
  painter.fillPath(outline, outlineFill);
  painter.strokePath(outline, QPen(outlineStroke, 1));

  const double blend = m_centring->value();
  const QPointF target = m_centringFrom + (shownGeometry.target - m_centringFrom) * blend;
  const double radius = m_dot->value() / 2;
  // A soft shadow a point below the dot.
  QRadialGradient shadow(target + QPointF(0, 1), radius + 3);
  shadow.setColorAt(radius / (radius + 3), QColor(0, 0, 0, int(0.22 * 255)));
  shadow.setColorAt(1, QColor(0, 0, 0, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(shadow);
  painter.drawEllipse(target + QPointF(0, 1), radius + 3, radius + 3);
  painter.setBrush(highlight);
  painter.setPen(QPen(QColor(255, 255, 255, int(0.9 * 255)), 1.5));
  painter.drawEllipse(target, radius, radius);

  painter.setClipping(false);
  painter.setBrush(Qt::NoBrush);
  painter.strokePath(Drawing::continuousRoundedRect(bounds.adjusted(0.25, 0.25, -0.25, -0.25), 8),
                     QPen(Color::primary().withOpacity(0.12).resolve(dark), 0.5));
}
