#include "SettingsSwitch.h"

#include "settings/SettingsStyle.h"
#include "ui/Drawing.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"

#include <QPainter>

#include <algorithm>

namespace {

QColor blendedSwitchColor(const QColor &from, const QColor &to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                          float(from.greenF() + (to.greenF() - from.greenF()) * t),
                          float(from.blueF() + (to.blueF() - from.blueF()) * t),
                          float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

}  // namespace

SettingsSwitch::SettingsSwitch(SettingsBinding<bool> binding, const QString &label, QWidget *parent)
    : KitButton(parent), m_binding(std::move(binding)), m_knob(new SpringAnimator(0.0, this)) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(label);
  m_on = m_binding.read();
  m_knob->jumpTo(m_on ? 1.0 : 0.0);
  setChecked(m_on);
  setAccessibleDescription(m_on ? tr("On") : tr("Off"));
  connect(m_knob, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  m_binding.watch(this, [this] { reload(); });
  connect(this, &QAbstractButton::clicked, this, [this] {
    m_binding.write(!m_on);
    reload();
  });
}

double SettingsSwitch::knobPosition() const { return m_knob->value(); }

void SettingsSwitch::reload() {
  const bool on = m_binding.read();
  if (on == m_on) return;
  m_on = on;
  setChecked(on);
  setAccessibleDescription(on ? tr("On") : tr("Off"));
  m_knob->animateTo(on ? 1.0 : 0.0, Animation::morphQuick());
}

bool SettingsSwitch::hitButton(const QPoint &position) const {
  return Drawing::capsule(QRectF(0, 0, kWidth, kHeight)).contains(QPointF(position));
}

void SettingsSwitch::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double position = m_knob->value();
  const QRectF track(0, 0, kWidth, kHeight);
  painter.fillPath(Drawing::capsule(track), blendedSwitchColor(SettingsStyle::switchOff().resolve(this),
                                                               Palette::accent().resolve(this), position));
  const QRectF knob(2 + 16 * position, 2, 18, 18);
  Drawing::shadow(painter, Drawing::circle(knob), QColor(0, 0, 0, 77), 1, QPointF(0, 1));
  painter.fillPath(Drawing::circle(knob), Qt::white);
}
