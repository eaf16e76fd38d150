#include "EditorKeyCap.h"

#include "ui/AppearanceScope.h"
#include "ui/BrandFonts.h"
#include "ui/Drawing.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
QFont keyFont() { return BrandFonts::monospaced(11, QFont::Medium); }
}  // namespace

EditorKeyCap::EditorKeyCap(QString key, QWidget *parent) : QWidget(parent), m_key(std::move(key)) {
  AppearanceScope::repaintOnChange(this);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(m_key);
}

QSize EditorKeyCap::sizeHint() const {
  const QFontMetricsF metrics(keyFont());
  return QSize(int(std::ceil(metrics.horizontalAdvance(m_key) + 2 * 5)), int(std::ceil(metrics.height() + 2 * 1)));
}

void EditorKeyCap::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(Drawing::continuousRoundedRect(QRectF(rect()), 4), Palette::fill().resolve(this));
  painter.setFont(keyFont());
  painter.setPen(Palette::label().resolve(this));
  painter.drawText(QRectF(rect()), Qt::AlignCenter, m_key);
}
