#include "SettingsAllowedMark.h"

#include "ui/AppearanceScope.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal kAllowedMarkSpacing = 6;
QFont allowedMarkFont() { return Font::system(12, QFont::DemiBold); }
}  // namespace

SettingsAllowedMark::SettingsAllowedMark(qreal size, QWidget *parent) : QWidget(parent), m_size(size) {
  setAccessibleName(tr("Allowed"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  AppearanceScope::repaintOnChange(this);
}

QSize SettingsAllowedMark::sizeHint() const {
  const qreal side = SymbolImage::boxSide(m_size);
  const qreal width = side + kAllowedMarkSpacing + QFontMetricsF(allowedMarkFont()).horizontalAdvance(tr("Allowed"));
  return {int(std::ceil(width)), int(std::ceil(std::max(side, QFontMetricsF(allowedMarkFont()).height())))};
}

void SettingsAllowedMark::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal side = SymbolImage::boxSide(m_size);
  SymbolImage::paint(painter, QStringLiteral("checkmark.circle"), QPointF(side / 2, height() / 2.0), m_size,
                     Palette::dot().resolve(this), QFont::DemiBold);
  painter.setFont(allowedMarkFont());
  painter.setPen(Palette::secondaryLabel().resolve(this));
  painter.drawText(QRectF(side + kAllowedMarkSpacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tr("Allowed"));
}
