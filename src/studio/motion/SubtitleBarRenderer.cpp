#include "SubtitleBarRenderer.h"

#include "Engine/EngineFonts.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSubtitleMaximumLines = 3;
constexpr double kSubtitleMinimumFont = 11;

QFont subtitleFont(double pixelSize, double dotsPerInch) {
  Engine::EngineFonts::registerFonts();
  QFont font(Engine::EngineFonts::familyName(Engine::AnnoFontFamily::pro));
  font.setWeight(QFont::DemiBold);
  // Point size for the surface's resolution, so the text is pixelSize high on it.
  font.setPointSizeF(pixelSize * 72.0 / dotsPerInch);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

struct SubtitleLaidOut {
  double fontSize = 0;
  double width = 0;
  double lineHeight = 0;
  int lineCount = 0;
};

void laySubtitleLines(QTextLayout &text, double columnWidth, SubtitleLaidOut &out) {
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text.setTextOption(option);
  text.beginLayout();
  out.width = 0;
  out.lineCount = 0;
  for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
    line.setLineWidth(columnWidth);
    out.width = std::max(out.width, line.naturalTextWidth());
    out.lineHeight = line.ascent() + line.descent();
    ++out.lineCount;
  }
  text.endLayout();
}

// Lays out with font size S, shrinking S by 3 / lines (at most twice, while
// above the floor) when the text needs more than three lines.
SubtitleLaidOut fitSubtitle(QTextLayout &text, QSizeF canvas, const SubtitleBarStyle &style, double dotsPerInch) {
  SubtitleLaidOut out;
  out.fontSize = SubtitleBarMetrics::fontSize(canvas, style.fontScale);
  for (int attempt = 0;; ++attempt) {
    text.setFont(subtitleFont(out.fontSize, dotsPerInch));
    laySubtitleLines(text, SubtitleBarMetrics::maximumTextWidth(canvas, out.fontSize), out);
    if (out.lineCount <= kSubtitleMaximumLines || attempt == 2 || !(out.fontSize > kSubtitleMinimumFont)) break;
    out.fontSize *= double(kSubtitleMaximumLines) / out.lineCount;
  }
  return out;
}

SubtitleBarRenderer::BarLayout barFor(const SubtitleLaidOut &out, QSizeF canvas, const SubtitleBarStyle &style) {
  const double s = out.fontSize;
  const int lines = std::min(out.lineCount, kSubtitleMaximumLines);
  const double textHeight = out.lineHeight + (lines - 1) * 1.12 * out.lineHeight;
  const QSizeF size(out.width + 1.7 * s, textHeight + s);
  const QPointF centre = SubtitleBarMetrics::centre(canvas, style.verticalPosition);
  const QRectF rect(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
  return {rect, s, std::min(0.6 * s, rect.height() / 2), lines};
}

QString karaokeText(const KaraokeTimeline::Line &line) { return line.words.join(QLatin1Char(' ')); }

QList<QTextLayout::FormatRange> karaokeFormats(const KaraokeTimeline::Line &line) {
  QList<QTextLayout::FormatRange> formats;
  int position = 0;
  for (int i = 0; i < line.words.size(); ++i) {
    QTextCharFormat format;
    QColor colour(Qt::white);
    if (line.activeIndex == i)
      colour = SubtitleBarMetrics::karaokeAccent();
    else if (i >= line.spokenCount)
      colour.setAlphaF(0.55f);
    format.setForeground(colour);
    formats.append({position, int(line.words[i].size()), format});
    position += int(line.words[i].size()) + 1;
  }
  return formats;
}

}  // namespace

namespace SubtitleBarRenderer {

std::optional<BarLayout> layout(QSizeF canvas, const QString &text, const SubtitleBarStyle &style) {
  QImage surface(1, 1, QImage::Format_ARGB32_Premultiplied);
  QTextLayout textLayout(text, QFont(), &surface);
  const SubtitleLaidOut out = fitSubtitle(textLayout, canvas, style, surface.logicalDpiY());
  if (!(out.width > 0)) return std::nullopt;
  return barFor(out, canvas, style);
}

void draw(QPainter &painter, QSizeF canvas, const QString &cueText,
          const std::optional<KaraokeTimeline::Line> &karaoke, const SubtitleBarStyle &style) {
  const bool highlighted = karaoke && style.highlightsSpokenWord;
  const QString text = highlighted ? karaokeText(*karaoke) : cueText;
  const double dotsPerInch = painter.device() ? painter.device()->logicalDpiY() : 72;
  QTextLayout textLayout(text, QFont(), painter.device());
  if (highlighted) textLayout.setFormats(karaokeFormats(*karaoke));
  const SubtitleLaidOut out = fitSubtitle(textLayout, canvas, style, dotsPerInch);
  if (!(out.width > 0)) return;
  const BarLayout bar = barFor(out, canvas, style);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QPainterPath background;
  background.addRoundedRect(bar.barRect, bar.cornerRadius, bar.cornerRadius);
  painter.fillPath(background, QColor::fromRgbF(0, 0, 0, 0.78f));

  // Lines past the third are not shown; each advances 1.12 line heights.
  const double columnLeft = bar.barRect.center().x() - SubtitleBarMetrics::maximumTextWidth(canvas, bar.fontSize) / 2;
  double y = bar.barRect.top() + 0.5 * bar.fontSize;
  painter.setPen(Qt::white);
  for (int i = 0; i < bar.lineCount; ++i) {
    QTextLine line = textLayout.lineAt(i);
    line.setPosition({0, 0});
    line.draw(&painter, {columnLeft, y});
    y += 1.12 * out.lineHeight;
  }
  painter.restore();
}

}  // namespace SubtitleBarRenderer
