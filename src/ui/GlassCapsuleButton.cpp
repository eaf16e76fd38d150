#include "GlassCapsuleButton.h"

#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/GlassSurface.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal kCapsuleSpacing = 6;
}

GlassCapsuleButton::Metrics GlassCapsuleButton::metrics(qreal height) {
  if (height < 28) return {11, 10.5, 11.5};
  return {13, 11, 12};
}

GlassCapsuleButton::GlassCapsuleButton(QString title, QString systemImage, qreal height, bool isProminent,
                                       std::optional<DynamicColor> tint, std::function<void()> action,
                                       QWidget *parent)
    : KitButton(parent),
      m_title(std::move(title)),
      m_systemImage(std::move(systemImage)),
      m_height(height),
      m_isProminent(isProminent),
      m_tint(std::move(tint)) {
  setAction(std::move(action));
  setAccessibleName(m_title);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedHeight(int(std::ceil(m_height)));
}

QFont GlassCapsuleButton::titleFont() const { return Font::system(metrics(m_height).titleSize, QFont::DemiBold); }

void GlassCapsuleButton::setTitle(const QString &title) {
  if (title == m_title) return;
  m_title = title;
  setAccessibleName(title);
  updateGeometry();
  update();
}

void GlassCapsuleButton::setSystemImage(const QString &name) {
  m_systemImage = name;
  updateGeometry();
  update();
}

void GlassCapsuleButton::setProminent(bool prominent) {
  m_isProminent = prominent;
  update();
}

void GlassCapsuleButton::setTint(std::optional<DynamicColor> tint) {
  m_tint = std::move(tint);
  update();
}

QSize GlassCapsuleButton::sizeHint() const {
  const Metrics m = metrics(m_height);
  const qreal width =
      2 * m.horizontalPadding + SymbolImage::rowWidth(m_systemImage, m.symbolSize, m_title, titleFont(), kCapsuleSpacing);
  return QSize(int(std::ceil(std::max(width, m_height))), int(std::ceil(m_height)));
}

bool GlassCapsuleButton::hitButton(const QPoint &pos) const {
  return Drawing::capsule(QRectF(rect())).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void GlassCapsuleButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool enabled = isEnabled();
  const QRectF bounds(rect());
  const QPainterPath shape = Drawing::capsule(bounds);

  GlassSurface::paintBackground(painter, shape, GlassSurface::buttonGlass(m_tint, m_isProminent, enabled), this);

  const QColor ink = GlassSurface::foreground(m_isProminent, m_tint.has_value(), enabled, isDark());
  const Metrics m = metrics(m_height);
  SymbolImage::paintRow(painter, bounds, m_systemImage, m.symbolSize, QFont::DemiBold, m_title, titleFont(), ink,
                        kCapsuleSpacing);

  GlassSurface::paintOutline(painter, shape, this);
}
