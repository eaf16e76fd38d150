#include "SpringAnimator.h"

#include <algorithm>
#include <cmath>

SpringAnimator::SpringAnimator(double initial, QObject *parent)
    : QObject(parent), m_value(initial), m_to(initial) {
  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setInterval(1000 / 120);
  connect(&m_timer, &QTimer::timeout, this, &SpringAnimator::tick);
}

void SpringAnimator::animateTo(double target, const SpringAnimation &spring) {
  if (Motion::reduced()) {
    jumpTo(target);
    return;
  }
  if (!m_timer.isActive() && target == m_value) {
    m_to = target;
    return;
  }
  // Carry the current speed over into the new step, measured in its own units.
  double velocity = 0.0;
  if (m_timer.isActive()) {
    const SpringCurve running(m_spring, m_initialVelocity);
    velocity = running.velocity(elapsed()) * (m_to - m_from);
  }
  m_from = m_value;
  m_to = target;
  m_spring = spring;
  const double span = m_to - m_from;
  m_initialVelocity = std::abs(span) > 1e-12 ? velocity / span : 0.0;
  if (std::abs(span) <= 1e-12) {
    jumpTo(target);
    return;
  }
  m_settlingTime = SpringCurve(m_spring, m_initialVelocity).settlingTime();
  m_clock.start();
  m_skipped = 0;
  m_lastTick = 0;
  m_timer.start();
}

void SpringAnimator::jumpTo(double target) {
  m_timer.stop();
  m_from = m_to = target;
  if (m_value != target) {
    m_value = target;
    Q_EMIT valueChanged(m_value);
  }
  Q_EMIT finished();
}

double SpringAnimator::elapsed() const { return m_clock.elapsed() / 1000.0 - m_skipped; }

void SpringAnimator::tick() {
  // A frame held up (the relayout that started the motion, a long paint) moves the
  // motion on by one long step at most: a slow machine shows it slowed, not skipped.
  constexpr double kLongestStep = 1.0 / 15;
  const double now = m_clock.elapsed() / 1000.0;
  m_skipped += std::max(0.0, now - m_lastTick - kLongestStep);
  m_lastTick = now;
  const double t = elapsed();
  if (t >= m_settlingTime) {
    jumpTo(m_to);
    return;
  }
  m_value = m_from + (m_to - m_from) * SpringCurve(m_spring, m_initialVelocity).value(t);
  Q_EMIT valueChanged(m_value);
}
