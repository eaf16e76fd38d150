#include "MenuBarStatusImage.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace MenuBarStatusImage {

namespace {

constexpr qreal kDesignSize = 254;
constexpr qreal kHeight = 20;
constexpr qreal kSymbolColumn = 25;
constexpr qreal kTrailingMargin = 6;

struct Appearance {
  QColor ink;
  QColor dot;
  QColor background;
};

Appearance appearance(bool dark) {
  Appearance colors;
  colors.ink = dark ? QColor(246, 244, 239) : QColor(18, 20, 28);
  colors.dot = dark ? QColor(255, 82, 82) : QColor(229, 56, 59);
  colors.background = colors.dot;
  colors.background.setAlphaF(dark ? 0.16f : 0.12f);
  return colors;
}

// A stroke from p0 to p1, a quadratic turn through p2 to p3, then on to p4.
QPainterPath corner(const std::array<QPointF, 5> &p) {
  QPainterPath path(p[0]);
  path.lineTo(p[1]);
  path.cubicTo(p[1] + (p[2] - p[1]) * 2.0 / 3.0, p[3] + (p[2] - p[3]) * 2.0 / 3.0, p[3]);
  path.lineTo(p[4]);
  return path;
}

}  // namespace

QString clock(double seconds) {
  const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(std::trunc(seconds)) : 0;
  if (whole < 3600)
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1:%2:%3")
      .arg(whole / 3600)
      .arg((whole / 60) % 60, 2, 10, QLatin1Char('0'))
      .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QFont monoFont(qreal pixelSize) {
  QFont font;
  if (QFontDatabase::families().contains(QStringLiteral("JetBrains Mono")))
    font = QFont(QStringLiteral("JetBrains Mono"));
  else
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setWeight(QFont::Medium);
  font.setPixelSize(int(std::lround(pixelSize)));
  return font;
}

QPainterPath corners() {
  QPainterPath path;
  path.addPath(corner({QPointF(44, 94), QPointF(44, 78), QPointF(44, 44), QPointF(78, 44), QPointF(94, 44)}));
  path.addPath(corner({QPointF(160, 44), QPointF(176, 44), QPointF(210, 44), QPointF(210, 78), QPointF(210, 94)}));
  path.addPath(corner({QPointF(44, 160), QPointF(44, 176), QPointF(44, 210), QPointF(78, 210), QPointF(94, 210)}));
  return path;
}

void drawSymbol(QPainter &painter, const QRectF &square, const QColor &ink, const QColor &dot) {
  painter.save();
  painter.translate(square.topLeft());
  painter.scale(square.width() / kDesignSize, square.width() / kDesignSize);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(ink, 34, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(corners());
  painter.setPen(Qt::NoPen);
  painter.setBrush(dot);
  painter.drawEllipse(QRectF(156, 156, 72, 72));
  painter.restore();
}

QImage recording(const QString &clockText, bool dark, qreal devicePixelRatio) {
  const QFont font = monoFont(12);
  const QFontMetricsF metrics(font);
  const qreal textWidth = metrics.horizontalAdvance(clockText);
  const qreal textHeight = metrics.height();
  const QSizeF size(std::ceil(kSymbolColumn + textWidth + kTrailingMargin), kHeight);

  QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);
  const Appearance colors = appearance(dark);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colors.background);
  painter.drawRoundedRect(QRectF(QPointF(0, 0), size), 5, 5);
  drawSymbol(painter, QRectF(4, (size.height() - 16) / 2, 16, 16), colors.ink, colors.dot);
  painter.setFont(font);
  painter.setPen(colors.ink);
  const qreal top = (size.height() - textHeight) / 2;
  painter.drawText(QPointF(kSymbolColumn, top + metrics.ascent()), clockText);
  return image;
}

}  // namespace MenuBarStatusImage
