#include "GlassIconButton.h"

#include "ui/Drawing.h"
#include "ui/GlassSurface.h"
#include "ui/Palette.h"
#include "ui/PlainToolTip.h"
#include "ui/SpringAnimator.h"
#include "ui/SymbolImage.h"

#include <QPainter>

#include <algorithm>

GlassIconButton::GlassIconButton(QString systemImage, QString help, qreal size, qreal symbolSize, bool isOn,
                                 std::optional<DynamicColor> tint, std::function<void()> action, QWidget *parent)
    : KitButton(parent),
      m_systemImage(std::move(systemImage)),
      m_size(size),
      m_symbolSize(symbolSize),
      m_isOn(isOn),
      m_tint(std::move(tint)),
      m_swap(new SpringAnimator(1.0, this)) {
  setAction(std::move(action));
  setHelp(help);
  setFixedSize(sizeHint());
  connect(m_swap, &SpringAnimator::valueChanged, this, qOverload<>(&QWidget::update));
}

GlassIconButton::~GlassIconButton() = default;

void GlassIconButton::setSystemImage(const QString &name, bool animated) {
  if (name == m_systemImage) return;
  m_previousImage = m_systemImage;
  m_systemImage = name;
  if (animated) {
    m_swap->jumpTo(0.0);
    m_swap->animateTo(1.0, Animation::morphQuick());
  } else {
    m_swap->jumpTo(1.0);
  }
  update();
}

void GlassIconButton::setHelp(const QString &help) {
  setPlainToolTip(this, help);
  setAccessibleName(help);
}

void GlassIconButton::setOn(bool on) {
  if (m_isOn == on) return;
  m_isOn = on;
  update();
}

void GlassIconButton::setTint(std::optional<DynamicColor> tint) {
  m_tint = std::move(tint);
  update();
}

QSize GlassIconButton::sizeHint() const { return QSizeF(m_size, m_size).toSize(); }

bool GlassIconButton::hitButton(const QPoint &pos) const {
  const QPointF centre = QRectF(rect()).center();
  const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - centre;
  return d.x() * d.x() + d.y() * d.y() <= (m_size / 2) * (m_size / 2);
}

void GlassIconButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool enabled = isEnabled();
  const bool dark = isDark();
  const QRectF circleRect = QRectF(rect());
  const QPainterPath shape = Drawing::circle(circleRect);

  GlassSurface::paintBackground(painter, shape, GlassSurface::buttonGlass(m_tint, m_isOn, enabled), this);

  const QColor ink = GlassSurface::foreground(m_isOn, m_tint.has_value(), enabled, dark);
  const qreal t = std::clamp(m_swap->value(), 0.0, 1.0);
  const QPointF centre = circleRect.center();
  // Replace: the old symbol shrinks away as the new one grows in.
  if (t < 1.0 && !m_previousImage.isEmpty()) {
    painter.save();
    painter.setOpacity(1.0 - t);
    painter.translate(centre);
    painter.scale(1.0 - 0.4 * t, 1.0 - 0.4 * t);
    SymbolImage::paint(painter, m_previousImage, QPointF(), m_symbolSize, ink, QFont::DemiBold);
    painter.restore();
  }
  painter.save();
  painter.setOpacity(t);
  painter.translate(centre);
  painter.scale(0.6 + 0.4 * t, 0.6 + 0.4 * t);
  SymbolImage::paint(painter, m_systemImage, QPointF(), m_symbolSize, ink, QFont::DemiBold);
  painter.restore();

  GlassSurface::paintOutline(painter, shape, this);
}
