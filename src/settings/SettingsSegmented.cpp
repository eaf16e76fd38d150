#include "SettingsSegmented.h"

#include "settings/SettingsStyle.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/KitButton.h"
#include "ui/Motion.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

class SettingsSegmented::Segment final : public KitButton {
public:
  Segment(const QString &title, bool chosen, QWidget *parent)
      : KitButton(parent), m_title(title), m_chosen(chosen), m_fade(new SpringAnimator(chosen ? 1.0 : 0.0, this)) {
    setCheckable(true);
    setChecked(chosen);
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_fade, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
  }

  void setChosen(bool chosen) {
    if (chosen == m_chosen) return;
    m_chosen = chosen;
    setChecked(chosen);
    m_fade->animateTo(chosen ? 1.0 : 0.0, Animation::morphQuick());
  }
  [[nodiscard]] bool chosen() const { return m_chosen; }

  [[nodiscard]] QSize sizeHint() const override {
    return {int(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(m_title))) + 20, 24};
  }
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void nextCheckState() override {}

  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double chosen = m_fade->value();
    if (chosen > 0.001) {
      painter.setOpacity(chosen);
      const QPainterPath shape = Drawing::continuousRoundedRect(QRectF(rect()), 6);
      Drawing::shadow(painter, shape, QColor(0, 0, 0, 20), 1, QPointF(0, 0.5));
      painter.fillPath(shape, SettingsStyle::chosenSegment().resolve(this));
      painter.setOpacity(1);
    }
    const QColor label = Palette::label().resolve(this);
    const QColor secondary = Palette::secondaryLabel().resolve(this);
    const double t = std::clamp(chosen, 0.0, 1.0);
    painter.setPen(QColor::fromRgbF(float(secondary.redF() + (label.redF() - secondary.redF()) * t),
                                    float(secondary.greenF() + (label.greenF() - secondary.greenF()) * t),
                                    float(secondary.blueF() + (label.blueF() - secondary.blueF()) * t),
                                    float(secondary.alphaF() + (label.alphaF() - secondary.alphaF()) * t)));
    painter.setFont(titleFont());
    painter.drawText(QRectF(rect()).adjusted(10, 0, -10, 0), Qt::AlignCenter | Qt::TextSingleLine, m_title);
  }

private:
  static QFont titleFont() { return Font::system(12, QFont::Medium); }

  QString m_title;
  bool m_chosen;
  SpringAnimator *m_fade;
};

SettingsSegmented::SettingsSegmented(const QString &label, QList<SettingsOption> options,
                                     SettingsBinding<QVariant> binding, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_binding(std::move(binding)) {
  setAccessibleName(label);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  const QVariant selection = m_binding.read();
  for (int i = 0; i < m_options.size(); ++i) {
    auto *segment = new Segment(m_options[i].title, m_options[i].value == selection, this);
    layout->addWidget(segment);
    m_segments.append(segment);
    connect(segment, &QAbstractButton::clicked, this, [this, i] {
      m_binding.write(m_options[i].value);
      reload();
    });
  }
  m_binding.watch(this, [this] { reload(); });
  AppearanceScope::repaintOnChange(this);
}

bool SettingsSegmented::isChosen(int index) const {
  return index >= 0 && index < m_segments.size() && m_segments[index]->chosen();
}

QAbstractButton *SettingsSegmented::segment(int index) const {
  return index >= 0 && index < m_segments.size() ? m_segments[index] : nullptr;
}

void SettingsSegmented::reload() {
  const QVariant selection = m_binding.read();
  for (int i = 0; i < m_segments.size(); ++i) m_segments[i]->setChosen(m_options[i].value == selection);
}

void SettingsSegmented::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(Drawing::continuousRoundedRect(QRectF(rect()), 8), Palette::fill().resolve(this));
}
