#include "MiniatureDrawings.h"

#include "ui/Drawing.h"
#include "ui/DynamicColor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QColor miniaturePrimary(bool isDark, double opacity) { return Color::primary().withOpacity(opacity).resolve(isDark); }

QColor miniatureGrey(double whiteLevel) { return QColor::fromRgbF(whiteLevel, whiteLevel, whiteLevel); }

QRectF miniatureCircle(QPointF centre, double diameter) {
  return {centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter};
}

QPainterPath miniatureFigurePath(const MiniatureFigure &figure) {
  QPainterPath path;
  if (figure.isEmpty()) return path;
  path.addEllipse(figure.head);
  path.addPath(Drawing::continuousRoundedRect(figure.body, figure.bodyRadius));
  return path;
}

}  // namespace

// MARK: Traffic lights

const std::array<QColor, 3> &MiniatureTrafficLights::colors() {
  static const std::array<QColor, 3> kColors{QColor::fromRgbF(1, 0.373f, 0.341f), QColor::fromRgbF(0.996f, 0.737f, 0.18f),
                                             QColor::fromRgbF(0.157f, 0.784f, 0.251f)};
  return kColors;
}

std::array<QRectF, 3> MiniatureTrafficLights::circles(QPointF origin) const {
  std::array<QRectF, 3> result;
  for (int index = 0; index < 3; ++index)
    result[static_cast<size_t>(index)] = QRectF(origin.x() + index * 1.62 * dot, origin.y(), dot, dot);
  return result;
}

QColor MiniatureTrafficLights::color(int index) const {
  if (isLit) return colors()[static_cast<size_t>(std::clamp(index, 0, 2))];
  return miniaturePrimary(isDark, isDark ? 0.22 : 0.15);
}

void MiniatureTrafficLights::paint(QPainter &painter, QPointF origin) const {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto rects = circles(origin);
  for (int index = 0; index < 3; ++index) {
    painter.setBrush(color(index));
    painter.drawEllipse(rects[static_cast<size_t>(index)]);
  }
  painter.restore();
}

// MARK: Window

double MiniatureWindow::dot() const { return std::max(2.5, 0.062 * unit); }

double MiniatureWindow::pad() const {
  return std::max({1.1 * dot(), std::round(0.75 * radius), std::round(0.085 * unit)});
}

double MiniatureWindow::line() const { return std::max(1.5, 0.042 * unit); }

std::optional<QRectF> MiniatureWindow::textBlock(double inset, double top, double line) const {
  const QRectF block(inset, top, size.width() - 2 * inset, 6.8 * line);
  if (!obstruction || !obstruction->intersects(block)) {
    if (block.width() >= 6 * line) return block;
    return std::nullopt;
  }
  const QRectF &camera = *obstruction;
  QRectF beside;
  if (camera.center().x() > size.width() / 2) {
    beside = QRectF(inset, top, camera.left() - 0.8 * inset - inset, 6.8 * line);
  } else {
    const double left = camera.right() + 0.8 * inset;
    beside = QRectF(left, top, block.right() - left, 6.8 * line);
  }
  if (beside.width() >= std::max(6 * line, 0.45 * block.width())) return beside;
  const QRectF below(inset, camera.bottom() + 2.4 * line, block.width(), 6.8 * line);
  if (below.bottom() <= size.height() - inset) return below;
  return std::nullopt;
}

std::optional<QRectF> MiniatureWindow::measuredTextBlock() const {
  return textBlock(pad(), pad() + dot() + 2.4 * line(), line());
}

bool MiniatureWindow::showsTrafficLights() const {
  if (!obstruction) return true;
  const double p = pad();
  const QRectF row = QRectF(p, p, 4.3 * dot(), dot()).adjusted(-1, -1, 1, 1);
  return !obstruction->intersects(row);
}

std::vector<MiniatureWindow::TextLine> MiniatureWindow::textLines() const {
  std::vector<TextLine> lines;
  const auto block = measuredTextBlock();
  if (!block) return lines;
  const double p = pad();
  const double l = line();
  const double limit = size.height() - 0.6 * p;
  if (limit < block->top() + 3.6 * l) return lines;
  const QColor heading = miniaturePrimary(isDark, isDark ? 0.3 : 0.2);
  const QColor body = miniaturePrimary(isDark, isDark ? 0.15 : 0.1);
  const double width = block->width();
  double y = block->top();
  lines.push_back({QRectF(block->left(), y, 0.5 * width, 1.4 * l), heading});
  y += 1.4 * l + 1.2 * l;
  lines.push_back({QRectF(block->left(), y, 0.9 * width, l), body});
  y += l + 1.2 * l;
  if (block->bottom() <= limit) lines.push_back({QRectF(block->left(), y, 0.64 * width, l), body});
  return lines;
}

QColor MiniatureWindow::faceColor() const { return isDark ? miniatureGrey(0.25) : QColor(Qt::white); }

void MiniatureWindow::paint(QPainter &painter) const {
  if (size.width() <= 0 || size.height() <= 0) return;
  const QRectF bounds(QPointF(), size);
  const QPainterPath shape = Drawing::continuousRoundedRect(bounds, radius);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  Drawing::shadow(painter, shape, QColor::fromRgbF(0, 0, 0, isDark ? 0.22f : 0.05f), 1, QPointF(0, 0.5));
  painter.save();
  painter.setClipPath(shape, Qt::IntersectClip);
  painter.fillPath(shape, faceColor());
  if (showsTrafficLights()) MiniatureTrafficLights{dot(), isSelected, isDark}.paint(painter, QPointF(pad(), pad()));
  for (const TextLine &textLine : textLines()) painter.fillPath(Drawing::capsule(textLine.rect), textLine.color);
  painter.restore();
  Drawing::strokeInside(painter, bounds, radius, 0.5, miniaturePrimary(isDark, isDark ? 0.1 : 0.06));
  painter.restore();
}

// MARK: People

MiniatureFigure MiniaturePerson::figure(const QRectF &rect) const {
  if (!(rect.width() > 0) || !(rect.height() > 0)) return {};
  const double c = std::clamp(std::isfinite(cutout) ? cutout : 0.0, 0.0, 1.0);
  const double w = rect.width();
  const double h = rect.height();
  const double framed = std::min(0.46 * w, 0.4 * h);
  const double cutOut = std::min(0.5 * h, w / 1.9);
  const double d = framed + (cutOut - framed) * c;
  const double framedY = rect.top() + 0.43 * h;
  const double cutOutY = rect.top() + 0.5 * cutOut;
  const double cy = framedY + (cutOutY - framedY) * c;
  const double bodyTop = cy + 0.62 * d;
  const double bodyHeight = std::max(d, rect.bottom() - bodyTop + d);
  return {miniatureCircle(QPointF(rect.center().x(), cy), d),
          QRectF(rect.center().x() - 0.95 * d, bodyTop, 1.9 * d, bodyHeight), 0.8 * d};
}

QPainterPath MiniaturePerson::path(const QRectF &rect) const { return miniatureFigurePath(figure(rect)); }

MiniatureFigure StudioPersonSilhouette::figure(const QRectF &rect) const {
  if (!(rect.width() > 0) || !(rect.height() > 0)) return {};
  const double d = std::min(0.42 * rect.width(), rect.height() * scale);
  if (!(d > 0)) return {};
  const double cy = std::min(rect.bottom() - 1.6 * d, rect.top() + 0.41 * rect.height());
  const double bodyTop = cy + 0.63 * d;
  return {miniatureCircle(QPointF(rect.center().x(), cy), d),
          QRectF(rect.center().x() - 0.95 * d, bodyTop, 1.9 * d, rect.bottom() + d - bodyTop), 0.82 * d};
}

QPainterPath StudioPersonSilhouette::path(const QRectF &rect) const {
  const MiniatureFigure shape = figure(rect);
  if (shape.isEmpty()) return {};
  QPainterPath whole = miniatureFigurePath(shape);
  whole.setFillRule(Qt::WindingFill);
  QPainterPath bounds;
  bounds.addRect(rect);
  return whole.intersected(bounds);
}

// MARK: Camera

double MiniatureCamera::backdropOpacity() const { return 1 - cutout; }

QColor MiniatureCamera::backdropColor() const { return miniatureGrey(isDark ? 0.34 : 0.8); }

QColor MiniatureCamera::personColor() const {
  return miniatureGrey(isDark ? 0.62 - 0.12 * cutout : 0.975 - 0.255 * cutout);
}

double MiniatureCamera::rimOpacity() const { return floats * (1 - cutout); }

double MiniatureCamera::hairlineOpacity() const { return (1 - floats) * (1 - cutout); }

MiniatureCamera::Shadow MiniatureCamera::shadow() const {
  const double k = 1 - cutout;
  const double s = std::max(cutout, floats * k);
  const double strength = isDark ? 0.2 : 0.09;
  const double base = isDark ? 0.22 : 0.05;
  return {strength * s + base, 1 + s, 0.5 + 0.25 * s};
}

void MiniatureCamera::paint(QPainter &painter) const {
  if (size.width() <= 0 || size.height() <= 0) return;
  const QRectF bounds(QPointF(), size);
  const QPainterPath clip = Drawing::continuousRoundedRect(bounds, radius);
  const QPainterPath person = MiniaturePerson{cutout}.path(bounds).intersected(clip);
  const Shadow cast = shadow();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The backdrop's shadow fades with it; the person always casts its own.
  const QPointF offset(0, cast.offsetY);
  Drawing::shadow(painter, person, QColor::fromRgbF(0, 0, 0, static_cast<float>(cast.opacity)), cast.blurRadius, offset);
  Drawing::shadow(painter, clip, QColor::fromRgbF(0, 0, 0, static_cast<float>(cast.opacity * backdropOpacity())),
                  cast.blurRadius, offset);
  painter.save();
  painter.setClipPath(clip, Qt::IntersectClip);
  painter.setOpacity(painter.opacity() * backdropOpacity());
  painter.fillPath(clip, backdropColor());
  painter.restore();
  painter.fillPath(person, personColor());
  const double rim = rimOpacity();
  if (rim > 0) Drawing::strokeInside(painter, bounds, radius, 1, QColor::fromRgbF(1, 1, 1, static_cast<float>(rim * (isDark ? 0.22 : 0.95))));
  const double hairline = hairlineOpacity();
  if (hairline > 0) Drawing::strokeInside(painter, bounds, radius, 0.5, miniaturePrimary(isDark, hairline * (isDark ? 0.1 : 0.06)));
  painter.restore();
}
