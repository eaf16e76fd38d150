#include "MenuBarStatusImage.h"

#include "ui/EditorMark.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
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

// Positions for one pixel grid: a stroke of whole width whose centre line
// lies on a pixel centre (odd widths) or a pixel edge (even widths) covers
// whole pixels only.
struct PixelGrid {
  qreal scale;
  int stroke;

  qreal at(qreal designValue, qreal origin = 0) const {
    const qreal position = origin + designValue * scale;
    return stroke % 2 ? std::floor(position) + 0.5 : std::round(position);
  }
};

int wholeStroke(qreal width) { return std::max(1, int(std::lround(width))); }

QImage traySquare(int pixelSize) {
  QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

QImage restingSymbol(int pixelSize) {
  // The application icon's 64-unit drawing.
  const qreal scale = pixelSize / 64.0;
  const PixelGrid grid{scale, wholeStroke(5 * scale)};
  QImage image = traySquare(pixelSize);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x12, 0x14, 0x1C));
  const qreal inset = std::round(2 * scale);
  painter.drawRoundedRect(QRectF(inset, inset, pixelSize - 2 * inset, pixelSize - 2 * inset), 14 * scale, 14 * scale);
  painter.setPen(QPen(QColor(0xF6, 0xF4, 0xEF), grid.stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  const auto bend = [&](qreal x0, qreal y0, qreal x1, qreal y1, qreal x2, qreal y2) {
    QPainterPath path(QPointF(grid.at(x0), grid.at(y0)));
    path.lineTo(grid.at(x1), grid.at(y1));
    path.lineTo(grid.at(x2), grid.at(y2));
    painter.drawPath(path);
  };
  bend(14, 24, 14, 16, 22, 16);
  bend(42, 16, 50, 16, 50, 24);
  bend(50, 40, 50, 48, 42, 48);
  bend(22, 48, 14, 48, 14, 40);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2F, 0xD7, 0x8B));
  const qreal radius = std::max<qreal>(1.5, std::round(7 * scale * 2) / 2);
  painter.drawEllipse(QPointF(pixelSize / 2.0, pixelSize / 2.0), radius, radius);
  return image;
}

QImage recordingSymbol(int pixelSize, bool dark) {
  const Appearance colors = appearance(dark);
  QImage image = traySquare(pixelSize);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // The tint lies on an opaque plate: on a panel of the other brightness the
  // ink would otherwise all but vanish.
  const QRectF plate(0, 0, pixelSize, pixelSize);
  const qreal radius = pixelSize * 5 / 20.0;
  painter.setBrush(dark ? QColor(28, 29, 34) : QColor(252, 252, 250));
  painter.drawRoundedRect(plate, radius, radius);
  painter.setBrush(colors.background);
  painter.drawRoundedRect(plate, radius, radius);

  // The symbol takes the middle 16 of 20 units, as in the clock image.
  const qreal margin = std::round(pixelSize * 2 / 20.0);
  const qreal side = pixelSize - 2 * margin;
  const qreal scale = side / kDesignSize;
  const PixelGrid grid{scale, wholeStroke(34 * scale)};
  // At a few pixels the turns of the corners would only blur: they are drawn
  // square, like the resting artwork.
  QPainterPath bends;
  for (const auto &[x0, y0, x1, y1, x2, y2] : {std::array<qreal, 6>{44, 94, 44, 44, 94, 44},
                                               std::array<qreal, 6>{160, 44, 210, 44, 210, 94},
                                               std::array<qreal, 6>{44, 160, 44, 210, 94, 210}}) {
    bends.moveTo(grid.at(x0, margin), grid.at(y0, margin));
    bends.lineTo(grid.at(x1, margin), grid.at(y1, margin));
    bends.lineTo(grid.at(x2, margin), grid.at(y2, margin));
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(colors.ink, grid.stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawPath(bends);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colors.dot);
  const qreal dotLeft = std::round(margin + 156 * scale);
  const qreal dotSide = std::round(margin + 228 * scale) - dotLeft;
  painter.drawEllipse(QRectF(dotLeft, dotLeft, dotSide, dotSide));
  return image;
}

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
  EditorMark::paint(painter, QRectF(4, (size.height() - 16) / 2, 16, 16), colors.ink, colors.dot);
  painter.setFont(font);
  painter.setPen(colors.ink);
  const qreal top = (size.height() - textHeight) / 2;
  painter.drawText(QPointF(kSymbolColumn, top + metrics.ascent()), clockText);
  return image;
}

}  // namespace MenuBarStatusImage
