#pragma once

#include <QPointF>

class QScreen;

// What the mascot reads of the desktop it lives on: the clock, the pointer
// and its button, the motion setting, full-screen apps, and chance. GUI thread.
class PoboDesktop {
public:
  virtual ~PoboDesktop() = default;

  // Seconds of the monotonic clock (see PoboClock).
  [[nodiscard]] virtual double now() const = 0;
  // The pointer in global coordinates.
  [[nodiscard]] virtual QPointF pointer() const = 0;
  [[nodiscard]] virtual bool leftButtonDown() const = 0;
  [[nodiscard]] virtual bool reducedMotion() const = 0;
  // Whether an application covers `screen` in full screen.
  [[nodiscard]] virtual bool fullScreenApp(const QScreen *screen) const = 0;
  // A uniform random number in the closed range.
  [[nodiscard]] virtual double random(double low, double high) const = 0;
};
