#include "AnnotationDashedAddTile.h"

#include "ui/Drawing.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

AnnotationDashedAddTile::AnnotationDashedAddTile(Look look, QString help, std::function<void()> action, QWidget *parent)
    : KitButton(parent), m_look(std::move(look)) {
  if (!(m_look.aspectRatio > 0)) m_look.aspectRatio = 1;
  setAction(std::move(action));
  setPlainToolTip(this, help);
  setCursor(Qt::PointingHandCursor);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QRectF AnnotationDashedAddTile::outlineRect() const {
  const QRectF cell = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
  QSizeF size(cell.width(), cell.width() / m_look.aspectRatio);
  if (size.height() > cell.height()) size = QSizeF(cell.height() * m_look.aspectRatio, cell.height());
  return QRectF(cell.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QSize AnnotationDashedAddTile::sizeHint() const { return QSize(64, heightForWidth(64)); }

int AnnotationDashedAddTile::heightForWidth(int width) const {
  return int(std::ceil((width - 2 * kMargin) / m_look.aspectRatio + 2 * kMargin));
}

bool AnnotationDashedAddTile::hitButton(const QPoint &pos) const {
  return Drawing::continuousRoundedRect(outlineRect().adjusted(-kMargin, -kMargin, kMargin, kMargin), kCornerRadius)
      .contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void AnnotationDashedAddTile::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(isEnabled() ? 1.0 : 0.4);
  const bool dark = isDark();
  const qreal inset = m_look.lineWidth / 2;
  const QRectF outline = outlineRect().adjusted(inset, inset, -inset, -inset);
  QPen pen(m_look.lineColor.resolve(dark), m_look.lineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
  // Dash lengths are in line widths.
  pen.setDashPattern({4 / m_look.lineWidth, 3 / m_look.lineWidth});
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(Drawing::continuousRoundedRect(outline, std::max<qreal>(0, kCornerRadius - inset)));
  SymbolImage::paint(painter, QStringLiteral("plus"), outlineRect().center(), m_look.symbolSize,
                     m_look.symbolColor.resolve(dark), m_look.symbolWeight);
}
