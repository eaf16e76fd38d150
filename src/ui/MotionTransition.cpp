#include "MotionTransition.h"

#include "ui/PaintBands.h"

#include "platform/BoxBlur.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Draws its widget as a MotionTransition shows it at a presence.
class TransitionEffect final : public QGraphicsEffect {
public:
  void set(const MotionTransition &transition, double presence) {
    m_transition = transition;
    m_presence = presence;
    updateBoundingRect();
    update();
  }
  [[nodiscard]] double presence() const { return m_presence; }

  [[nodiscard]] QRectF boundingRectFor(const QRectF &rect) const override {
    const double margin = std::ceil(m_transition.blurAt(m_presence) * 1.5) + 1;
    return rect.adjusted(-margin, -margin, margin, margin);
  }

protected:
  void draw(QPainter *painter) override {
    if (!(m_presence > 0)) return;
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull()) return;
    QImage picture = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    MotionBlur::blur(picture, m_transition.blurAt(m_presence) * ratio);
    const QRectF place = sourceBoundingRect(Qt::DeviceCoordinates);
    const QPointF pivot(place.left() + m_transition.anchor.x() * place.width(),
                        place.top() + m_transition.anchor.y() * place.height());
    const double scale = m_transition.scaleAt(m_presence);
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * m_transition.opacityAt(m_presence));
    painter->translate(pivot);
    painter->scale(scale, scale);
    painter->translate(-pivot);
    painter->drawImage(offset, picture);
    painter->restore();
  }

private:
  MotionTransition m_transition;
  double m_presence = 1;
};

}  // namespace

MotionTransition MotionTransition::fade() { return {}; }
MotionTransition MotionTransition::blurReplace() { return {0.85, {0.5, 0.5}, 6}; }
MotionTransition MotionTransition::scaledBlurReplace() { return {0.7, {0.5, 0.5}, 6}; }
MotionTransition MotionTransition::barBlurReplace() { return {0.92, {0.5, 1.0}, 8}; }

double MotionTransition::opacityAt(double presence) const { return std::clamp(presence, 0.0, 1.0); }

double MotionTransition::scaleAt(double presence) const { return scale + (1 - scale) * std::max(0.0, presence); }

double MotionTransition::blurAt(double presence) const { return blur * (1 - std::clamp(presence, 0.0, 1.0)); }

QRectF MotionTransition::rectAt(const QRectF &rect, double presence) const {
  const double s = scaleAt(presence);
  const QPointF pivot(rect.left() + anchor.x() * rect.width(), rect.top() + anchor.y() * rect.height());
  return {pivot + (rect.topLeft() - pivot) * s, rect.size() * s};
}

void MotionTransition::paint(QPainter &painter, const QRectF &bounds, double presence,
                             const std::function<void(QPainter &)> &draw) const {
  if (!(presence > 0) || bounds.isEmpty()) return;
  if (presence == 1) {
    draw(painter);
    return;
  }
  painter.save();
  const double s = scaleAt(presence);
  const QPointF pivot(bounds.left() + anchor.x() * bounds.width(), bounds.top() + anchor.y() * bounds.height());
  painter.translate(pivot);
  painter.scale(s, s);
  painter.translate(-pivot);
  painter.setOpacity(painter.opacity() * opacityAt(presence));
  const double radius = blurAt(presence);
  if (radius < 0.25) {
    draw(painter);
    painter.restore();
    return;
  }
  // Blurred, the element goes through a picture of its own at the resolution it is drawn in.
  const double zoom = std::max(0.05, std::sqrt(std::abs(painter.deviceTransform().determinant())));
  const double margin = std::ceil(radius * 1.5) + 1;
  const QRectF padded = bounds.adjusted(-margin, -margin, margin, margin);
  QImage picture((padded.size() * zoom).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter inner(&picture);
    inner.setRenderHints(painter.renderHints());
    inner.setFont(painter.font());
    inner.scale(zoom, zoom);
    inner.translate(-padded.topLeft());
    draw(inner);
  }
  MotionBlur::blur(picture, radius * zoom);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF target(padded.topLeft(), QSizeF(picture.size()) / zoom);
  paintbands::paint(painter, target, [&] { painter.drawImage(target, picture); });
  painter.restore();
}

void MotionTransition::apply(QWidget &widget, double presence) const {
  auto *effect = dynamic_cast<TransitionEffect *>(widget.graphicsEffect());
  if (presence >= 1) {
    if (effect) widget.setGraphicsEffect(nullptr);
    return;
  }
  if (!effect) {
    effect = new TransitionEffect;
    widget.setGraphicsEffect(effect);
  }
  effect->set(*this, presence);
}

double MotionTransition::appliedPresence(const QWidget &widget) {
  const auto *effect = dynamic_cast<const TransitionEffect *>(widget.graphicsEffect());
  return effect ? effect->presence() : 1.0;
}

namespace MotionBlur {

void blur(QImage &image, double radius) {
  BoxBlur::blur(image, int(std::lround(radius / 2)), BoxBlur::Rounding::nearest);
}

}  // namespace MotionBlur
