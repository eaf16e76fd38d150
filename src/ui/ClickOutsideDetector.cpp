#include "ClickOutsideDetector.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

ClickOutsideDetector::ClickOutsideDetector(QWidget *view, bool enabled, std::function<void()> action)
    : QObject(view), m_view(view), m_action(std::move(action)) {
  setEnabled(enabled);
}

ClickOutsideDetector::~ClickOutsideDetector() { setEnabled(false); }

void ClickOutsideDetector::setEnabled(bool enabled) {
  if (enabled == m_monitoring) return;  // one watch per view, never two
  QCoreApplication *app = QCoreApplication::instance();
  if (!app) return;
  if (enabled) app->installEventFilter(this);
  else app->removeEventFilter(this);
  m_monitoring = enabled;
}

bool ClickOutsideDetector::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
  // Each press reaches the application first at its native window, in window coordinates.
  if (!qobject_cast<QWindow *>(watched)) return false;
  const auto *mouse = static_cast<QMouseEvent *>(event);
  if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton) return false;
  if (!m_view || !m_view->window()->windowHandle() || !m_view->isVisible()) return false;
  const QPointF local = m_view->mapFrom(m_view->window(), mouse->position());
  const bool inside = local.x() >= 0 && local.y() >= 0 && local.x() < m_view->width() && local.y() < m_view->height();
  if (!inside && m_action) m_action();
  return false;
}
