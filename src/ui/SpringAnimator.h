#pragma once

#include "ui/Motion.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Drives one number towards a target along a spring, the way the kit animates
// state changes. A new target taken mid-flight starts from the current value
// and velocity; frames that come late slow the motion down rather than
// skip it. When the desktop asks to reduce motion the value jumps to its
// target at once. GUI thread.
class SpringAnimator final : public QObject {
  Q_OBJECT
public:
  explicit SpringAnimator(double initial = 0.0, QObject *parent = nullptr);

  [[nodiscard]] double value() const { return m_value; }
  [[nodiscard]] double target() const { return m_to; }
  [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }

  // Animates to `target` with `spring`, or jumps when motion is reduced.
  void animateTo(double target, const SpringAnimation &spring);
  // Sets the value at once, stopping any motion.
  void jumpTo(double target);

Q_SIGNALS:
  void valueChanged(double value);
  void finished();

private:
  void tick();
  // Seconds into the motion, a first frame held up not counted.
  [[nodiscard]] double elapsed() const;

  double m_value;
  double m_from = 0.0;
  double m_to = 0.0;
  SpringAnimation m_spring;
  double m_initialVelocity = 0.0;  // in units of the step (per second)
  double m_settlingTime = 0.0;
  QElapsedTimer m_clock;
  double m_skipped = 0;  // seconds of held-up frames left out
  double m_lastTick = 0;
  QTimer m_timer;
};
