#include "RecordingTextOverlayLayout.h"

#include "Engine/EngineFonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <list>
#include <mutex>

namespace RecordingTextOverlayLayout {

namespace {

constexpr std::size_t kOverlayLayoutCacheSize = 64;
std::atomic<std::uint64_t> g_measured{0};

// A surface of fixed resolution, so sizes in pixels mean the same everywhere.
const QImage &measuringSurface() {
  static const QImage surface = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
  }();
  return surface;
}

double typographicWidth(const QString &text, const QFont &font) {
  if (text.isEmpty()) return 0;
  QTextLayout layout(text, font, const_cast<QImage *>(&measuringSurface()));
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e9);
  layout.endLayout();
  return line.naturalTextWidth();
}

struct OverlayLayoutKey {
  QString text;
  RecordingTextFont font;
  bool isBold;
  double fontSize;
  QPointF center;
  bool splits;
  bool letters;
  QSizeF canvas;
  bool operator==(const OverlayLayoutKey &) const = default;
};

std::shared_ptr<const Metrics> measureAnew(const RecordingTextOverlay &overlay, QSizeF canvas, bool splits, bool letters) {
  auto metrics = std::make_shared<Metrics>();
  metrics->fontSize = std::max(1.0, overlay.fontSize * canvas.height());
  metrics->font = font(overlay.font, metrics->fontSize, overlay.isBold);
  metrics->lines = overlay.text.split(QLatin1Char('\n'));
  double widest = 0;
  for (const QString &line : metrics->lines) {
    metrics->lineWidths.push_back(typographicWidth(line, metrics->font));
    widest = std::max(widest, metrics->lineWidths.back());
  }
  const double fs = metrics->fontSize;
  const auto lineCount = double(metrics->lines.size());
  metrics->lineHeight = 1.2 * fs;
  metrics->center = QPointF(overlay.center.x() * canvas.width(), overlay.center.y() * canvas.height());
  metrics->top = metrics->center.y() - lineCount * metrics->lineHeight / 2;
  const QFontMetricsF fontMetrics(metrics->font, const_cast<QImage *>(&measuringSurface()));
  metrics->baselineShift = (fontMetrics.ascent() - fontMetrics.descent()) / 2;
  const double blockWidth = std::max(widest, 0.5 * fs);
  metrics->rect = QRectF(metrics->center.x() - blockWidth / 2 - 0.35 * fs, metrics->top - 0.35 * fs,
                         blockWidth + 0.7 * fs, lineCount * metrics->lineHeight + 0.7 * fs);

  int word = 0;
  for (qsizetype i = 0; i < metrics->lines.size(); ++i) {
    const QString &line = metrics->lines[i];
    const double x0 = metrics->center.x() - metrics->lineWidths[std::size_t(i)] / 2;
    if (!splits) {
      metrics->units.push_back({line, x0, metrics->lineWidths[std::size_t(i)], int(i), word++});
      continue;
    }
    auto addUnit = [&](qsizetype from, qsizetype to, int wordIndex) {
      const QString text = line.mid(from, to - from);
      const double width = typographicWidth(text, metrics->font);
      const double x = x0 + typographicWidth(line.left(to), metrics->font) - width;
      metrics->units.push_back({text, x, width, int(i), wordIndex});
    };
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    qsizetype wordStart = -1;
    qsizetype position = 0;
    std::vector<std::pair<qsizetype, qsizetype>> characters;
    auto closeWord = [&](qsizetype end) {
      if (wordStart < 0) return;
      if (letters)
        for (const auto &[from, to] : characters) addUnit(from, to, word);
      else
        addUnit(wordStart, end, word);
      ++word;
      wordStart = -1;
      characters.clear();
    };
    while (position < line.size()) {
      const qsizetype next = graphemes.toNextBoundary();
      const qsizetype end = next < 0 ? line.size() : next;
      if (line.at(position).isSpace()) {
        closeWord(position);
      } else {
        if (wordStart < 0) wordStart = position;
        characters.emplace_back(position, end);
      }
      position = end;
    }
    closeWord(line.size());
  }
  metrics->wordCount = metrics->units.empty() ? 0 : metrics->units.back().word + 1;
  g_measured.fetch_add(1);
  return metrics;
}

}  // namespace

QFont font(RecordingTextFont family, double pixelSize, bool isBold) {
  Engine::EngineFonts::registerFonts();
  QFont result;
  switch (family) {
    case RecordingTextFont::rounded:
      result = QFont(Engine::EngineFonts::familyName(Engine::AnnoFontFamily::rounded));
      result.setWeight(isBold ? QFont::Bold : QFont::Normal);
      break;
    case RecordingTextFont::serif:
      result = QFont(QStringLiteral("serif"));
      result.setStyleHint(QFont::Serif);
      result.setWeight(isBold ? QFont::Bold : QFont::Normal);
      break;
    case RecordingTextFont::mono:
      result = QFont(QStringLiteral("monospace"));
      result.setStyleHint(QFont::Monospace);
      result.setWeight(isBold ? QFont::Bold : QFont::Normal);
      break;
    case RecordingTextFont::condensed:
      result = QFont(Engine::EngineFonts::familyName(Engine::AnnoFontFamily::compact));
      result.setWeight(isBold ? QFont::Black : QFont::DemiBold);
      break;
    case RecordingTextFont::sans:
    case RecordingTextFont::marker:
      result = QFont(Engine::EngineFonts::familyName(Engine::AnnoFontFamily::pro));
      result.setWeight(isBold ? QFont::Bold : QFont::Normal);
      break;
  }
  // Point size for the measuring surface's resolution: pixelSize pixels high there.
  result.setPointSizeF(pixelSize * 72.0 / measuringSurface().logicalDpiY());
  result.setHintingPreference(QFont::PreferNoHinting);
  return result;
}

std::shared_ptr<const Metrics> measure(const RecordingTextOverlay &overlay, QSizeF canvasSize) {
  using Unit = RecordingTextAnimation::Unit;
  const bool letters = overlay.animationIn.unit == Unit::letters || overlay.animationOut.unit == Unit::letters;
  const bool splits = letters || overlay.animationIn.unit == Unit::words || overlay.animationOut.unit == Unit::words;
  const OverlayLayoutKey key{overlay.text, overlay.font,  overlay.isBold, overlay.fontSize,
                             overlay.center, splits, letters, canvasSize};
  static std::mutex mutex;
  static std::list<std::pair<OverlayLayoutKey, std::shared_ptr<const Metrics>>> recent;
  {
    const std::lock_guard lock(mutex);
    const auto hit = std::find_if(recent.begin(), recent.end(), [&](const auto &entry) { return entry.first == key; });
    if (hit != recent.end()) {
      recent.splice(recent.begin(), recent, hit);
      return hit->second;
    }
  }
  auto metrics = measureAnew(overlay, canvasSize, splits, letters);
  const std::lock_guard lock(mutex);
  recent.emplace_front(key, metrics);
  if (recent.size() > kOverlayLayoutCacheSize) recent.pop_back();
  return metrics;
}

ShapedText shaped(const QString &text, const QFont &font) {
  QTextLayout layout(text, font, const_cast<QImage *>(&measuringSurface()));
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e9);
  layout.endLayout();
  return {layout.glyphRuns(), line.ascent()};
}

std::uint64_t measuredCount() { return g_measured.load(); }

}  // namespace RecordingTextOverlayLayout
