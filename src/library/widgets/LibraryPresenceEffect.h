#pragma once

#include <QGraphicsEffect>

class SpringAnimator;
struct SpringAnimation;

// How a widget of the library window comes and goes: it fades, and grows from
// `fromScale` about its centre or its bottom edge while rising by `rise`
// points. The presence follows a spring (at once when motion is reduced); the
// widget is hidden once it has gone and shown as it comes.
class LibraryPresenceEffect final : public QGraphicsEffect {
  Q_OBJECT
public:
  enum class Anchor { centre, bottom };
  LibraryPresenceEffect(qreal fromScale, Anchor anchor, qreal rise, QWidget *target);

  // Brings the widget in or takes it out along `spring`.
  void setPresent(bool present, const SpringAnimation &spring);
  // Brings the widget in from nothing, even when it is already there.
  void enter(const SpringAnimation &spring);
  [[nodiscard]] bool isPresent() const { return m_present; }
  // 0 gone, 1 fully there; may overshoot while the spring rings.
  [[nodiscard]] qreal presence() const;
  [[nodiscard]] bool isAnimating() const;

Q_SIGNALS:
  void presenceChanged(qreal presence);

protected:
  void draw(QPainter *painter) override;

private:
  void apply(qreal value);

  QWidget *m_target;
  qreal m_fromScale;
  Anchor m_anchor;
  qreal m_rise;
  bool m_present;
  SpringAnimator *m_spring;
};
