#include "PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace PopupPlacement {

QPoint below(QSize size, const QRect &anchor, const QRect &bounds) {
  int left = anchor.left() + anchor.width() / 2 - size.width() / 2;
  left = std::clamp(left, bounds.left(), std::max(bounds.left(), bounds.left() + bounds.width() - size.width()));
  int top = anchor.top() + anchor.height() + kGap;
  if (top + size.height() > bounds.top() + bounds.height() && anchor.top() - kGap - size.height() >= bounds.top())
    top = anchor.top() - kGap - size.height();
  return {left, top};
}

void placeBelow(QWidget *popup, const QWidget *anchor) {
  const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
  QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), QSize(1 << 20, 1 << 20));
  const QRect window = anchor->window()->frameGeometry().intersected(available);
  const bool fitsWindow = window.width() >= popup->width() && window.height() >= popup->height();
  popup->move(below(popup->size(), anchorRect, fitsWindow ? window : available));
}

}  // namespace PopupPlacement
