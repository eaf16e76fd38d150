#pragma once

#include "shelf/ShelfClock.h"

#include <QHash>
#include <QObject>

class QTimer;

// The shelf's clock in the application: one single-shot timer per task.
// GUI thread only.
class ShelfTimerClock final : public QObject, public ShelfClock {
  Q_OBJECT
public:
  explicit ShelfTimerClock(QObject *parent = nullptr);
  ~ShelfTimerClock() override;

  Task schedule(int milliseconds, std::function<void()> task) override;
  void cancel(Task task) override;

private:
  QHash<Task, QTimer *> m_timers;
  Task m_lastTask = 0;
};
