#include "WindowAccessor.h"

#include <QEvent>
#include <QWindow>

WindowAccessor::WindowAccessor(QWidget *view, OnChange onChange)
    : QObject(view), m_view(view), m_onChange(std::move(onChange)) {
  watchAncestors();
}

void WindowAccessor::watchAncestors() {
  for (const QPointer<QWidget> &w : m_watched)
    if (w) w->removeEventFilter(this);
  m_watched.clear();
  for (QWidget *w = m_view; w; w = w->parentWidget()) {
    w->installEventFilter(this);
    m_watched.append(w);
  }
}

bool WindowAccessor::eventFilter(QObject *, QEvent *event) {
  switch (event->type()) {
  case QEvent::ParentChange:
    watchAncestors();
    check();
    break;
  case QEvent::Show:
  case QEvent::WinIdChange:
    check();
    break;
  default:
    break;
  }
  return false;
}

void WindowAccessor::check() {
  if (!m_view) return;
  QWidget *top = m_view->window();
  QWidget *host = top && top->windowHandle() ? top : nullptr;
  if (host == m_reported) return;
  m_reported = host;
  if (m_onChange) m_onChange(host);
}
