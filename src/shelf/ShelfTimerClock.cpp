#include "ShelfTimerClock.h"

#include <QTimer>

#include <algorithm>

ShelfTimerClock::ShelfTimerClock(QObject *parent) : QObject(parent) {}

ShelfTimerClock::~ShelfTimerClock() = default;

ShelfClock::Task ShelfTimerClock::schedule(int milliseconds, std::function<void()> task) {
  const Task id = ++m_lastTask;
  auto *timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [this, id, timer, task = std::move(task)] {
    // The entry goes before the task runs, so the task may schedule anew.
    m_timers.remove(id);
    timer->deleteLater();
    task();
  });
  m_timers.insert(id, timer);
  timer->start(std::max(0, milliseconds));
  return id;
}

void ShelfTimerClock::cancel(Task task) {
  if (QTimer *timer = m_timers.take(task)) {
    timer->stop();
    timer->deleteLater();
  }
}
