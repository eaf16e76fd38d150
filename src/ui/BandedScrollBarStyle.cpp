#include "BandedScrollBarStyle.h"

#include "ui/PaintBands.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace {

// Rows of a band: a fill within it stays under the 96 spans past which the
// raster engine goes to the pool, and its picture is copied in as many.
constexpr int kBandRows = 64;

}  // namespace

BandedScrollBarStyle::BandedScrollBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void BandedScrollBarStyle::applyTo(QAbstractScrollArea &area) {
  auto *style = new BandedScrollBarStyle;
  style->setParent(&area);
  area.verticalScrollBar()->setStyle(style);
  area.horizontalScrollBar()->setStyle(style);
}

void BandedScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                              QPainter *painter, const QWidget *widget) const {
  // Banded where the bar lands on its device's pixels as on a screen; a bar
  // rendered at another scale into a picture is drawn whole, as the style
  // would draw its pixmaps for the device's ratio, not the picture's.
  const qreal ratio = painter && painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const QTransform device = painter ? painter->deviceTransform() : QTransform();
  const bool plain = painter && painter->worldTransform().type() <= QTransform::TxTranslate &&
                     device.type() <= QTransform::TxScale && device.m11() == ratio && device.m22() == ratio;
  if (control != CC_ScrollBar || !option || !plain || option->rect.height() * ratio <= kBandRows) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  const QRect bar = option->rect;
  const int bandRows = std::max(1, int(kBandRows / ratio));
  const QRegion shown = paintbands::extentOf(*painter, QRectF(bar)).keep;
  QImage band((QSizeF(bar.width(), bandRows) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  band.setDevicePixelRatio(ratio);
  for (int top = bar.top(); top <= bar.bottom(); top += bandRows) {
    const QRect rows(bar.left(), top, bar.width(), std::min(bandRows, bar.bottom() + 1 - top));
    if (!shown.intersects(rows)) continue;
    band.fill(Qt::transparent);
    {
      QPainter bandPainter(&band);
      bandPainter.translate(-rows.topLeft());
      QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
    }
    painter->drawImage(QRectF(rows), band, QRectF(QPointF(), QSizeF(rows.size()) * ratio));
  }
}
