#include "SettingsQualitySlider.h"

#include "settings/model/SettingsFormatting.h"
#include "ui/AppearanceScope.h"
#include "ui/BrandFonts.h"
#include "ui/Drawing.h"
#include "ui/KitLabel.h"
#include "ui/Palette.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr qreal kQualityKnob = 16;
constexpr int kQualityGap = 8;
constexpr int kQualityPercentWidth = 36;
}  // namespace

SettingsQualitySlider::SettingsQualitySlider(SettingsBinding<double> binding, const QString &label, QWidget *parent)
    : QWidget(parent), m_binding(std::move(binding)),
      m_percent(new KitLabel(QString(), BrandFonts::monospaced(11), Palette::secondaryLabel(), this)) {
  setAccessibleName(label);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(kTrackWidth + kQualityGap + kQualityPercentWidth, 24);
  m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_percent->setGeometry(kTrackWidth + kQualityGap, 0, kQualityPercentWidth, 24);
  m_binding.watch(this, [this] { reload(); });
  AppearanceScope::repaintOnChange(this);
  reload();
}

QString SettingsQualitySlider::percentText() const { return m_percent->text(); }

void SettingsQualitySlider::reload() {
  m_value = m_binding.read();
  m_percent->setText(SettingsFormatting::percentText(m_value));
  setAccessibleDescription(m_percent->text());
  update();
}

double SettingsQualitySlider::valueAt(qreal x) const {
  const qreal span = kTrackWidth - kQualityKnob;
  const qreal fraction = std::clamp((x - kQualityKnob / 2) / span, 0.0, 1.0);
  return kLower + fraction * (kUpper - kLower);
}

void SettingsQualitySlider::moveTo(double sliderValue) {
  const double stored = SettingsFormatting::steppedCompressionQuality(std::clamp(sliderValue, kLower, kUpper));
  m_binding.write(stored);
  reload();
}

void SettingsQualitySlider::mousePressEvent(QMouseEvent *event) {
  if (event->position().x() <= kTrackWidth) moveTo(valueAt(event->position().x()));
}

void SettingsQualitySlider::mouseMoveEvent(QMouseEvent *event) {
  if (event->buttons() & Qt::LeftButton) moveTo(valueAt(event->position().x()));
}

void SettingsQualitySlider::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down) return moveTo(m_value - 0.05);
  if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up) return moveTo(m_value + 0.05);
  QWidget::keyPressEvent(event);
}

void SettingsQualitySlider::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal centreY = height() / 2.0;
  const qreal fraction = (std::clamp(m_value, kLower, kUpper) - kLower) / (kUpper - kLower);
  const qreal knobX = kQualityKnob / 2 + fraction * (kTrackWidth - kQualityKnob);
  const QRectF track(0, centreY - 2, kTrackWidth, 4);
  painter.fillPath(Drawing::capsule(track), Palette::fill().resolve(this));
  painter.fillPath(Drawing::capsule(QRectF(0, centreY - 2, knobX, 4)), Palette::accent().resolve(this));
  const QRectF knob(knobX - kQualityKnob / 2, centreY - kQualityKnob / 2, kQualityKnob, kQualityKnob);
  Drawing::shadow(painter, Drawing::circle(knob), QColor(0, 0, 0, 60), 1.5, QPointF(0, 0.5));
  painter.fillPath(Drawing::circle(knob), Qt::white);
}
