#include "PoboTimer.h"

#include <cmath>

PoboTimer::PoboTimer(double intervalSeconds, bool repeats, std::function<void()> action, QObject *parent)
    : QObject(parent), m_interval(intervalSeconds), m_repeats(repeats), m_action(std::move(action)) {
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, &PoboTimer::fire);
}

void PoboTimer::start() {
  m_timer.stop();
  m_timer.setSingleShot(!m_repeats);
  m_timer.start(std::max(0, int(std::lround(m_interval * 1000.0))));
}

void PoboTimer::stop() { m_timer.stop(); }

void PoboTimer::fire() {
  // A single-shot QTimer is already inactive here, so the action may restart it.
  if (m_action) m_action();
}
