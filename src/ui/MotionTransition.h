#pragma once

#include <QPointF>
#include <QRectF>

#include <functional>

class QImage;
class QPainter;
class QWidget;

// How an element comes in and goes out while its presence runs from 0 (gone)
// to 1 (in place), often along a spring: it grows from `scale` about `anchor`
// (a fraction of its rectangle), fades in, and sharpens from a blur of
// `blur` points. Past 1 (a spring's overshoot) it grows on a little, fully
// shown and sharp; at 0 or below nothing of it is drawn.
struct MotionTransition {
  double scale = 1;
  QPointF anchor{0.5, 0.5};
  double blur = 0;

  // The kit's transitions: a plain fade; the blur-replace (up from slightly
  // smaller, out of a blur); the same from 70 % about the centre, as badges
  // and timeline blocks come and go; and the floating bars' from 92 % about
  // their bottom centre (who shows the bar also lifts it by 10 points).
  [[nodiscard]] static MotionTransition fade();
  [[nodiscard]] static MotionTransition blurReplace();
  [[nodiscard]] static MotionTransition scaledBlurReplace();
  [[nodiscard]] static MotionTransition barBlurReplace();

  [[nodiscard]] double opacityAt(double presence) const;
  [[nodiscard]] double scaleAt(double presence) const;
  // Blur radius in points.
  [[nodiscard]] double blurAt(double presence) const;
  // Where an element whose place is `rect` is drawn at `presence`.
  [[nodiscard]] QRectF rectAt(const QRectF &rect, double presence) const;

  // Paints what `draw` draws of an element that lies within `bounds` (in the
  // painter's coordinates) as the element stands at `presence`. In place it
  // is drawn straight; on its way it goes through a picture of its own.
  void paint(QPainter &painter, const QRectF &bounds, double presence,
             const std::function<void(QPainter &)> &draw) const;

  // Shows a widget (a bar floating over others) as it stands at `presence`;
  // in place it draws itself directly again, without an effect in between.
  void apply(QWidget &widget, double presence) const;
  // The presence shown by `widget` through `apply`: 1 without its effect.
  [[nodiscard]] static double appliedPresence(const QWidget &widget);
};

namespace MotionBlur {
// Blurs a premultiplied ARGB picture in place by about `radius` pixels (three
// box passes each way, close to a Gaussian). Pixels past its edges count as clear.
void blur(QImage &image, double radius);
}  // namespace MotionBlur
