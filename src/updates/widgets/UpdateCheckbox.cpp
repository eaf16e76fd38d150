#include "UpdateCheckbox.h"

#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"
#include "updates/widgets/UpdateStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr qreal kBox = 15;
constexpr qreal kSpacing = 7;
}  // namespace

UpdateCheckbox::UpdateCheckbox(const QString &label, QWidget *parent) : KitButton(parent) {
  setCheckable(true);
  setText(label);
  setAccessibleName(label);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize UpdateCheckbox::sizeHint() const {
  const QFontMetricsF metrics(Font::dsCallout());
  return QSize(int(std::ceil(kBox + kSpacing + metrics.horizontalAdvance(text()))), 30);
}

void UpdateCheckbox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool dark = isDark();
  const QRectF box(0, (height() - kBox) / 2, kBox, kBox);
  if (isChecked()) painter.fillPath(Drawing::continuousRoundedRect(box, 4), Palette::accent().resolve(dark));
  Drawing::strokeInside(painter, box, 4, 1, UpdateStyle::outline().resolve(dark));
  if (isChecked()) {
    SymbolImage::paint(painter, QStringLiteral("checkmark"), box.center(), 8, Palette::onAccent().resolve(dark),
                       QFont::Black);
  }
  painter.setFont(Font::dsCallout());
  painter.setPen(Palette::secondaryLabel().resolve(dark));
  painter.drawText(QRectF(kBox + kSpacing, 0, width() - kBox - kSpacing, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text());
}
