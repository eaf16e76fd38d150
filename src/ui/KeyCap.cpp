#include "KeyCap.h"

#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/GlassSurface.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

KeyCap::KeyCap(QString label, bool isSmall, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_isSmall(isSmall) {
  AppearanceScope::repaintOnChange(this);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(m_label);
}

// The desktop has no rounded design of its interface font; the plain one serves.
QFont KeyCap::labelFont() const { return Font::system(m_isSmall ? 10.5 : 11.5, QFont::DemiBold); }

QSize KeyCap::sizeHint() const {
  const qreal minimum = m_isSmall ? 18 : 22;
  const qreal padding = m_label.size() > 1 ? (m_isSmall ? 5 : 7) : 0;
  const qreal width = QFontMetricsF(labelFont()).horizontalAdvance(m_label) + 2 * padding;
  return QSize(int(std::ceil(std::max(minimum, width))), int(std::ceil(minimum)));
}

void KeyCap::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = Drawing::continuousRoundedRect(QRectF(rect()), m_isSmall ? 5 : 6);
  GlassSurface::paintBackground(painter, shape, GlimmoraGlass{}, this);
  painter.setFont(labelFont());
  painter.setPen(Palette::label().resolve(this));
  painter.drawText(QRectF(rect()), Qt::AlignCenter, m_label);
  GlassSurface::paintOutline(painter, shape, this);
}
