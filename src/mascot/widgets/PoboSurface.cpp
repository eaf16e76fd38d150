#include "PoboSurface.h"

#include "mascot/PoboClock.h"
#include "mascot/PoboColors.h"
#include "mascot/PoboShadowFrames.h"
#include "platform/BoxBlur.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/GlassSurface.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace PoboSurface {

namespace {

// A shadow not drawn for this long is given back; blurring it again when its
// window comes back takes about a millisecond.
constexpr double kShadowKeepSeconds = 5;

// Painting of the mascot's windows happens on the GUI thread; a shadow
// painted on any other thread is only bound by the frames' limits.
struct ShadowCache {
  PoboShadowFrames frames;
  bool releasePending = false;
};

void scheduleShadowRelease(ShadowCache &cache) {
  QCoreApplication *application = QCoreApplication::instance();
  if (cache.releasePending || cache.frames.count() == 0 || !application ||
      QThread::currentThread() != application->thread())
    return;
  cache.releasePending = true;
  const double due = cache.frames.oldestUse() + kShadowKeepSeconds - PoboClock::uptime();
  QTimer::singleShot(std::max(0, int(std::ceil(due * 1000))), Qt::CoarseTimer, application, [&cache] {
    cache.releasePending = false;
    cache.frames.releaseUnusedSince(PoboClock::uptime() - kShadowKeepSeconds);
    scheduleShadowRelease(cache);
  });
}

QImage blurredShadow(const QPainterPath &shape, QSize pixels, qreal scale, double radius, const QColor &color) {
  QImage mask(pixels, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter shapePainter(&mask);
    shapePainter.setRenderHint(QPainter::Antialiasing);
    shapePainter.scale(scale, scale);
    shapePainter.fillPath(shape, Qt::black);
  }
  // Three box passes come close to a Gaussian of sigma radius / 2.
  const double sigma = radius / 2.0 * scale;
  const int box = std::max(1, int(std::lround(std::sqrt(sigma * sigma + 1) - 0.5)));
  BoxBlur::blur(mask, box, BoxBlur::Rounding::down);
  mask.setDevicePixelRatio(scale);
  return Drawing::tinted(mask, color);
}

}  // namespace

void paintShadow(QPainter &painter, const QPainterPath &shape, double radius, QPointF offset, const QColor &color) {
  if (radius <= 0 || shape.isEmpty()) return;
  const int margin = int(std::ceil(radius * 1.5));
  const QRectF bounds = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
  const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const QPainterPath placed = shape.translated(-bounds.topLeft());
  static thread_local ShadowCache cache;
  const double now = PoboClock::uptime();
  const QImage *shadow = cache.frames.find(placed, radius, scale, color.rgba(), now);
  if (!shadow) {
    const QSize pixels(int(std::ceil(bounds.width() * scale)), int(std::ceil(bounds.height() * scale)));
    shadow = &cache.frames.insert(placed, radius, scale, color.rgba(),
                                  blurredShadow(placed, pixels, scale, radius, color), now);
  }
  painter.drawImage(bounds.topLeft() + offset, *shadow);
  scheduleShadowRelease(cache);
}

void paintBelow(QPainter &painter, const QPainterPath &shape, double shadowRadius, const QWidget *widget) {
  painter.save();
  paintShadow(painter, shape, shadowRadius, QPointF(0, shadowRadius / 2.4), QColor::fromRgbF(0, 0, 0, 0.22f));
  painter.setRenderHint(QPainter::Antialiasing);
  GlassSurface::paintBackground(painter, shape, GlimmoraGlass{}, widget);
  painter.restore();
}

void paintOutline(QPainter &painter, const QPainterPath &shape, const QWidget *widget) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QColor ink = QColor(0x12, 0x14, 0x1C);
  if (widget && AppearanceScope::isDark(widget)) ink = QColor(0xF6, 0xF4, 0xEF);
  ink.setAlphaF(0.1f);
  painter.setPen(QPen(ink, 0.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(shape);
  painter.restore();
}

}  // namespace PoboSurface

PoboTextBlock PoboTextBlock::layout(const QString &text, const QFont &font, double maxWidth, int maxLines) {
  PoboTextBlock block;
  if (text.isEmpty() || maxLines <= 0) return block;
  const QFontMetricsF metrics(font);
  // Line feeds end lines; the layout only breaks at its own separator.
  QString laidOut = text;
  laidOut.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
  QTextLayout layout(laidOut, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QList<QPair<int, int>> ranges;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(maxWidth);
    ranges << qMakePair(line.textStart(), line.textLength());
  }
  layout.endLayout();
  for (int i = 0; i < ranges.size() && i < maxLines; ++i) {
    QString lineText = text.mid(ranges[i].first, ranges[i].second);
    lineText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (i == maxLines - 1 && ranges.size() > maxLines) {
      // The rest of the text on the last line, cut at its end.
      QString rest = text.mid(ranges[i].first);
      rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
      lineText = metrics.elidedText(rest, Qt::ElideRight, maxWidth);
    }
    while (lineText.endsWith(QLatin1Char(' ')) || lineText.endsWith(QLatin1Char('\n'))) lineText.chop(1);
    block.lines << lineText;
    block.width = std::max(block.width, std::min(maxWidth, metrics.horizontalAdvance(lineText)));
  }
  block.height = block.lines.size() * metrics.lineSpacing();
  return block;
}

PoboTextBlock PoboTextBlock::singleLine(const QString &text, const QFont &font, double maxWidth) {
  PoboTextBlock block;
  if (text.isEmpty()) return block;
  const QFontMetricsF metrics(font);
  QString flat = text;
  flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
  const QString line = metrics.elidedText(flat, Qt::ElideRight, maxWidth);
  block.lines << line;
  block.width = std::min(maxWidth, metrics.horizontalAdvance(line));
  block.height = metrics.lineSpacing();
  return block;
}

void PoboTextBlock::paint(QPainter &painter, QPointF topLeft, const QFont &font, const QColor &color) const {
  painter.save();
  painter.setFont(font);
  painter.setPen(color);
  const QFontMetricsF metrics(font);
  double y = topLeft.y() + metrics.ascent();
  for (const QString &line : lines) {
    painter.drawText(QPointF(topLeft.x(), y), line);
    y += metrics.lineSpacing();
  }
  painter.restore();
}
