#include "SystemUpdateClock.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTimer>

#include <cmath>

namespace {

class QtUpdateTimer final : public UpdateClock::Timer {
public:
  QtUpdateTimer(double seconds, bool repeats, std::function<void()> action) : m_timer(new QTimer) {
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setSingleShot(!repeats);
    m_timer->setInterval(int(std::lround(std::max(0.0, seconds) * 1000)));
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [action = std::move(action)] { action(); });
    m_timer->start();
  }
  // The action may end its own timer: the QTimer goes once its signal is done.
  ~QtUpdateTimer() override {
    m_timer->stop();
    m_timer->disconnect();
    m_timer->deleteLater();
  }

private:
  QTimer *m_timer;
};

}  // namespace

double SystemUpdateClock::now() const {
  static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
  return double(reference.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
}

std::unique_ptr<UpdateClock::Timer> SystemUpdateClock::start(double seconds, bool repeats, std::function<void()> action) {
  return std::make_unique<QtUpdateTimer>(seconds, repeats, std::move(action));
}
