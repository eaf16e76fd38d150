#include "TextMeasure.h"

#include "Engine/AnnoShape.h"
#include "Engine/EngineFonts.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Engine::TextMeasure {

namespace {

std::mutex g_lock;
QHash<TextProps, double> g_widthCache;
QHash<TextProps, QSizeF> g_sizeCache;
QHash<TextProps, QPainterPath> g_pathCache;

// A device of exactly 72 dots per inch: one point is one page unit.
const QPaintDevice *pageDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    return image;
  }();
  return &device;
}

QStringList paragraphs(const QString &text) {
  QString normalised = text;
  normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  normalised.replace(QChar(u'\r'), QChar(u'\n'));
  normalised.replace(QChar::LineSeparator, QChar(u'\n'));
  normalised.replace(QChar::ParagraphSeparator, QChar(u'\n'));
  return normalised.split(QChar(u'\n'));
}

struct LaidOutLine {
  QTextLine line;
  double top = 0;
};

// One QTextLayout per paragraph, every line exactly one line height high,
// the text sitting at the bottom of its line (extra leading goes above it).
class Layout {
public:
  Layout(const TextProps &props, double width) {
    const ParagraphStyle style = paragraphStyle(props);
    QTextOption option;
    option.setAlignment(style.alignment);
    option.setWrapMode(style.wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    const QFont layoutFont = font(props);
    double top = 0;
    for (const QString &paragraph : paragraphs(props.text)) {
      auto layout = std::make_unique<QTextLayout>(paragraph, layoutFont, pageDevice());
      layout->setTextOption(option);
      layout->beginLayout();
      while (true) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top + style.lineHeight - line.descent() - line.ascent()));
        m_lines.push_back({line, top});
        top += style.lineHeight;
      }
      layout->endLayout();
      m_layouts.push_back(std::move(layout));
    }
    m_height = top;
  }

  [[nodiscard]] double usedWidth() const {
    double width = 0;
    for (const auto &entry : m_lines) width = std::max(width, entry.line.naturalTextWidth());
    return width;
  }
  [[nodiscard]] double usedHeight() const { return m_height; }
  [[nodiscard]] const std::vector<std::unique_ptr<QTextLayout>> &layouts() const { return m_layouts; }

private:
  std::vector<std::unique_ptr<QTextLayout>> m_layouts;
  std::vector<LaidOutLine> m_lines;
  double m_height = 0;
};

double lineHeightOf(const TextProps &props) { return std::max(props.fontSize, 1.0) * 1.35; }

// Runs with g_lock held.
double lockedContainerWidth(const TextProps &props) {
  if (!props.autoSize) return std::max(std::floor(props.w), 16.0);
  if (const auto it = g_widthCache.constFind(props); it != g_widthCache.constEnd()) return *it;
  TextProps startAligned = props;
  startAligned.align = TextAlign::start;
  const double used = Layout(startAligned, 1000000).usedWidth();
  const double width = std::max(std::ceil(used) + 1, 16.0);
  if (g_widthCache.size() > 512) g_widthCache.clear();
  g_widthCache.insert(props, width);
  return width;
}

QSizeF computeSize(const TextProps &props) {
  const double lineHeight = lineHeightOf(props);
  const double width = lockedContainerWidth(props);
  if (props.text.isEmpty()) return {width, lineHeight};
  const double height = Layout(props, width).usedHeight();
  return {width, std::max(lineHeight, std::ceil(height))};
}

QPainterPath buildGlyphPath(const TextProps &props) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  if (props.text.isEmpty()) return path;
  const Layout layout(props, lockedContainerWidth(props));
  for (const auto &textLayout : layout.layouts()) {
    for (int i = 0; i < textLayout->lineCount(); ++i) {
      const QTextLine line = textLayout->lineAt(i);
      std::optional<QRawFont> lastFont;
      double baseline = 0;
      for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont rawFont = run.rawFont();
        const auto indexes = run.glyphIndexes();
        const auto positions = run.positions();
        for (qsizetype g = 0; g < indexes.size(); ++g) {
          if (indexes[g] == 0) continue;
          path.addPath(rawFont.pathForGlyph(indexes[g]).translated(positions[g]));
          lastFont = rawFont;
          baseline = positions[g].y();
        }
      }
      const QRectF used = line.naturalTextRect();
      if (props.isUnderline && lastFont && used.width() > 0) {
        const double thickness = std::max(lastFont->lineThickness(), 1.0);
        path.addRect(QRectF(used.x(), baseline + lastFont->underlinePosition() - 0.5 * thickness, used.width(),
                            thickness));
      }
    }
  }
  return path;
}

}  // namespace

QFont font(const TextProps &props, std::optional<double>) {
  EngineFonts::registerFonts();
  QFont result(EngineFonts::familyName(props.fontFamily));
  result.setPointSizeF(std::max(props.fontSize, 1.0));
  result.setWeight(props.isBold ? QFont::Bold : QFont::Normal);
  result.setItalic(props.isItalic);
  // Unhinted outlines keep fractional advances, so a text measures alike at every size.
  result.setHintingPreference(QFont::PreferNoHinting);
  return result;
}

ParagraphStyle paragraphStyle(const TextProps &props) {
  ParagraphStyle style;
  switch (props.align) {
  case TextAlign::start: style.alignment = Qt::AlignLeft; break;
  case TextAlign::middle: style.alignment = Qt::AlignHCenter; break;
  case TextAlign::end: style.alignment = Qt::AlignRight; break;
  }
  style.lineHeight = lineHeightOf(props);
  style.wraps = !props.autoSize;
  return style;
}

double containerWidth(const TextProps &props) {
  const std::lock_guard guard(g_lock);
  return lockedContainerWidth(props);
}

QSizeF measure(const TextProps &props) {
  const std::lock_guard guard(g_lock);
  if (const auto it = g_sizeCache.constFind(props); it != g_sizeCache.constEnd()) return *it;
  const QSizeF size = computeSize(props);
  if (g_sizeCache.size() > 512) g_sizeCache.clear();
  g_sizeCache.insert(props, size);
  return size;
}

QPainterPath glyphPath(const TextProps &props) {
  const std::lock_guard guard(g_lock);
  if (const auto it = g_pathCache.constFind(props); it != g_pathCache.constEnd()) return *it;
  const QPainterPath path = buildGlyphPath(props);
  if (g_pathCache.size() > 256) g_pathCache.clear();
  g_pathCache.insert(props, path);
  return path;
}

}  // namespace Engine::TextMeasure
