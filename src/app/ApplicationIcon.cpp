#include "ApplicationIcon.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QWidget>

ApplicationIcon::ApplicationIcon(QString iconPath, QObject *parent) : QObject(parent), m_iconPath(std::move(iconPath)) {
  qApp->installEventFilter(this);
}

bool ApplicationIcon::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  const auto *widget = static_cast<const QWidget *>(watched);
  const Qt::WindowType type = widget->windowType();
  if (!widget->isWindow() || (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet)) return false;
  qApp->removeEventFilter(this);
  QApplication::setWindowIcon(QIcon(m_iconPath));
  return false;
}
