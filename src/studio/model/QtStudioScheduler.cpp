#include "QtStudioScheduler.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

void QtStudioScheduler::schedule(double seconds, QObject *context, const StudioTask &task,
                                 std::function<void()> action) {
  auto *timer = new QTimer(context);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, context, [timer, task, action = std::move(action)] {
    timer->deleteLater();
    if (!task.isCancelled()) action();
  });
  task.onCancel([guarded = QPointer<QTimer>(timer)] {
    if (guarded) guarded->deleteLater();
  });
  timer->start(std::max(0, int(std::lround(seconds * 1000))));
}
