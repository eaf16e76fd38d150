#include "SettingsKeyCap.h"

#include "settings/SettingsStyle.h"
#include "ui/AppearanceScope.h"
#include "ui/BrandFonts.h"
#include "ui/Drawing.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// The edge under the cap hangs 1.5 points below its face.
constexpr qreal kKeyCapEdgeDrop = 1.5;
QFont keyCapFont() { return BrandFonts::monospaced(13, QFont::Medium); }
}  // namespace

SettingsKeyCap::SettingsKeyCap(const QString &label, int height, QWidget *parent)
    : QWidget(parent), m_label(label), m_height(height) {
  setAccessibleName(label);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  AppearanceScope::repaintOnChange(this);
}

QSize SettingsKeyCap::sizeHint() const {
  const qreal text = QFontMetricsF(keyCapFont()).horizontalAdvance(m_label) + 12;
  return {int(std::ceil(std::max<qreal>(28, text))), m_height + int(std::ceil(kKeyCapEdgeDrop))};
}

void SettingsKeyCap::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF face(0, 0, width(), m_height);
  const QPainterPath shape = Drawing::continuousRoundedRect(face, 7);
  painter.fillPath(shape.translated(0, kKeyCapEdgeDrop), SettingsStyle::keyCapEdge().resolve(this));
  painter.fillPath(shape, SettingsStyle::keyCap().resolve(this));
  Drawing::strokeInside(painter, face, 7, 1, Palette::hairline().resolve(this));
  painter.setFont(keyCapFont());
  painter.setPen(Palette::label().resolve(this));
  painter.drawText(face.adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextSingleLine, m_label);
}
