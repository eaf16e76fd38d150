#include "PoboSurface.h"

#include "mascot/PoboColors.h"
#include "platform/BoxBlur.h"
#include "ui/AppearanceScope.h"
#include "ui/Drawing.h"
#include "ui/GlassSurface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <vector>
#include <cmath>

namespace PoboSurface {

namespace {

// The shadow of one shape at one size and colour, as drawn last time.
struct ShadowFrame {
  QPainterPath shape;  // moved so that its margin box starts at the origin
  double radius = 0;
  qreal scale = 1;
  QRgb color = 0;
  QImage image;
};

// The mascot's windows repaint the same few shapes, moved, on every frame of
// their animations: their shadows are blurred once and drawn from here.
// Painting happens on the GUI thread only.
class ShadowFrames {
public:
  const QImage *find(const QPainterPath &shape, double radius, qreal scale, QRgb color) {
    for (auto it = m_frames.begin(); it != m_frames.end(); ++it) {
      if (it->radius != radius || it->scale != scale || it->color != color || it->shape != shape) continue;
      if (it != m_frames.begin()) std::rotate(m_frames.begin(), it, it + 1);
      return &m_frames.front().image;
    }
    return nullptr;
  }
  const QImage &insert(ShadowFrame frame) {
    m_bytes += frame.image.sizeInBytes();
    m_frames.insert(m_frames.begin(), std::move(frame));
    while (m_frames.size() > 1 && (m_frames.size() > kMaximumFrames || m_bytes > kMaximumBytes)) {
      m_bytes -= m_frames.back().image.sizeInBytes();
      m_frames.pop_back();
    }
    return m_frames.front().image;
  }

private:
  static constexpr size_t kMaximumFrames = 48;
  static constexpr qsizetype kMaximumBytes = qsizetype(16) << 20;
  std::vector<ShadowFrame> m_frames;  // most recently used first
  qsizetype m_bytes = 0;
};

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
  static thread_local ShadowFrames frames;
  const QImage *shadow = frames.find(placed, radius, scale, color.rgba());
  if (!shadow) {
    const QSize pixels(int(std::ceil(bounds.width() * scale)), int(std::ceil(bounds.height() * scale)));
    shadow = &frames.insert({placed, radius, scale, color.rgba(), blurredShadow(placed, pixels, scale, radius, color)});
  }
  painter.drawImage(bounds.topLeft() + offset, *shadow);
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
