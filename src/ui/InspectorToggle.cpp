#include "InspectorToggle.h"

#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SpringAnimator.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kKnobInset = 2;

QColor mix(const QColor &a, const QColor &b, double t) {
  const auto lerp = [t](float x, float y) { return float(x + (y - x) * t); };
  return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()), lerp(a.blueF(), b.blueF()),
                          lerp(a.alphaF(), b.alphaF()));
}

}  // namespace

QSizeF InspectorToggle::trackSize(Size size) { return size == Size::small ? QSizeF(30, 18) : QSizeF(34, 20); }

InspectorToggle::InspectorToggle(QString title, bool isOn, Size size, QWidget *parent)
    : KitButton(parent),
      m_title(std::move(title)),
      m_isOn(isOn),
      m_size(size),
      m_knob(new SpringAnimator(isOn ? 1.0 : 0.0, this)) {
  setPlainToolTip(this, m_title);
  setAccessibleName(m_title);
  setAccessibleDescription(m_isOn ? tr("On") : tr("Off"));
  setFixedSize(sizeHint());
  connect(m_knob, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  // A click writes the negation through to the model, animated.
  setAction([this] {
    m_isOn = !m_isOn;
    setAccessibleDescription(m_isOn ? tr("On") : tr("Off"));
    m_knob->animateTo(m_isOn ? 1.0 : 0.0, Animation::morphQuick());
    update();
    Q_EMIT flipped(m_isOn);
  });
}

InspectorToggle::~InspectorToggle() = default;

void InspectorToggle::setOn(bool on) {
  if (on == m_isOn) return;
  // Changes from elsewhere show at once.
  m_isOn = on;
  setAccessibleDescription(m_isOn ? tr("On") : tr("Off"));
  m_knob->jumpTo(on ? 1.0 : 0.0);
  update();
}

QSize InspectorToggle::sizeHint() const {
  return QSize(int(std::ceil(trackSize(m_size).width())), int(kFrameHeight));
}

double InspectorToggle::knobPosition() const { return m_knob->value(); }

QColor InspectorToggle::fillFor(bool on) const {
  const bool lit = isHovering() && isEnabled();
  const bool dark = isDark();
  if (on) return Palette::accent().withOpacity(lit ? 0.82 : 1.0).resolve(dark);
  return (lit ? Color::dynamic(0x12141C, 0xF6F4EF, 0.26, 0.30) : Color::dynamic(0x12141C, 0xF6F4EF, 0.18, 0.22))
      .resolve(dark);
}

QColor InspectorToggle::trackFill() const { return fillFor(m_isOn); }

void InspectorToggle::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(isEnabled() ? 1.0 : 0.4);
  const QSizeF track = trackSize(m_size);
  const QRectF trackRect(0, (height() - track.height()) / 2, track.width(), track.height());
  const double t = m_knob->value();
  painter.fillPath(Drawing::capsule(trackRect), mix(fillFor(false), fillFor(true), std::clamp(t, 0.0, 1.0)));

  const qreal diameter = track.height() - 2 * kKnobInset;
  const qreal travel = track.width() - 2 * kKnobInset - diameter;
  const QRectF knob(trackRect.left() + kKnobInset + t * travel, trackRect.top() + kKnobInset, diameter, diameter);
  Drawing::shadow(painter, Drawing::circle(knob), QColor::fromRgbF(0, 0, 0, 0.3f), 1, QPointF(0, 1));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(knob);
}

InspectorToggleRow::InspectorToggleRow(QString title, bool isOn, QWidget *parent)
    : QWidget(parent),
      m_title(new KitLabel(title, Font::inspectorLabel(), Color::primary().withOpacity(0.82), this)),
      m_toggle(new InspectorToggle(title, isOn, InspectorToggle::Size::regular, this)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(m_title, 1);
  layout->addSpacing(8);  // the flexible space of at least 8 points, with the row spacing around it
  layout->addWidget(m_toggle);
  setMinimumHeight(32);
}
