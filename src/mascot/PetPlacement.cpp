#include "PetPlacement.h"

#include <algorithm>

namespace PetPlacement {

namespace {
// The docked window's top for a stored height, 8 inside the visible frame;
// the top limit wins on a screen too short for both.
double dockedTop(const QRectF &visible, QSizeF stage, double dockY) {
  const double h = stage.height();
  double top = visible.top() + visible.height() * dockY - h / 2;
  top = std::min(top, visible.bottom() - 8 - h);
  top = std::max(top, visible.top() + 8);
  return top;
}
}  // namespace

QPointF dockedOrigin(const QRectF &screenFrame, const QRectF &visible, QSizeF stage, double dockY, bool popped) {
  const double w = stage.width();
  const double x = popped ? screenFrame.right() - w - 18 : screenFrame.right() - 0.58 * w;
  return {x, dockedTop(visible, stage, dockY)};
}

QPointF freeOrigin(const QRectF &visible, QSizeF stage, double fx, double fy) {
  const double w = stage.width();
  const double h = stage.height();
  if (fx < 0 || fy < 0) return {visible.right() - w - 26, visible.bottom() + 0.04 * h - h};
  double x = visible.left() + fx * visible.width();
  x = std::min(std::max(x, visible.left()), visible.right() - w);
  double top = visible.top() + fy * visible.height();
  top = std::min(top, visible.bottom() + 0.1 * h - h);
  top = std::max(top, visible.top());
  return {x, top};
}

QRectF edgeZone(const QRectF &screenFrame, const QRectF &visible, QSizeF stage, double dockY) {
  const double w = stage.width();
  return {screenFrame.right() - w - 18, dockedTop(visible, stage, dockY), 1.42 * w + 22, stage.height()};
}

QPointF dragStep(QPointF grabOrigin, QPointF delta, const QRectF &allScreens, const QRectF &edgeScreen,
                 const QRectF &pointerVisible, QSizeF stage) {
  const double w = stage.width();
  const double h = stage.height();
  QPointF p = grabOrigin + delta;
  double x = std::max(p.x(), allScreens.left());
  double top = std::min(p.y(), pointerVisible.bottom() + 0.1 * h - h);
  x = std::min(x, std::max(allScreens.left(), edgeScreen.right() - 0.5 * w));
  top = std::max(top, pointerVisible.top());
  return {x, top};
}

double dragTiltDegrees(double speed) {
  if (speed > 14) return -14;
  if (speed <= -14) return 14;
  return -speed;
}

bool releasesDocked(const QRectF &frame, const QRectF &edgeScreen, bool sideTabOn) {
  return sideTabOn && frame.center().x() > edgeScreen.right() - 90;
}

double dockFraction(const QRectF &frame, const QRectF &visible) {
  if (visible.height() <= 0) return 0.4;
  return std::clamp((frame.center().y() - visible.top()) / visible.height(), 0.05, 0.9);
}

QPointF freeFractions(const QRectF &frame, const QRectF &visible) {
  if (visible.width() <= 0 || visible.height() <= 0) return {-1, -1};
  return {(frame.left() - visible.left()) / visible.width(), (frame.top() - visible.top()) / visible.height()};
}

}  // namespace PetPlacement
