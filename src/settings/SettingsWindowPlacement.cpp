#include "SettingsWindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace SettingsWindowPlacement {

QRect centredFrame(QSize preferred, const QRect &available) {
  QRect frame(QPoint(0, 0), preferred.boundedTo(available.size()));
  frame.moveCenter(available.center());
  return frame;
}

QRect fittedFrame(const QRect &frame, const QRect &available) {
  QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
  fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
  fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
  return fitted;
}

std::optional<QRect> pointerScreenArea() {
  const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  return screen->availableGeometry();
}

std::optional<QRect> screenAreaOf(const QRect &frame) {
  std::optional<QRect> best;
  qint64 bestOverlap = 0;
  for (const QScreen *screen : QGuiApplication::screens()) {
    const QRect overlap = screen->availableGeometry().intersected(frame);
    const qint64 area = qint64(overlap.width()) * overlap.height();
    if (area > bestOverlap) {
      bestOverlap = area;
      best = screen->availableGeometry();
    }
  }
  return best;
}

}  // namespace SettingsWindowPlacement
