#include "CaptureLibrarySearch.h"

#include "library/CaptureCategoryRules.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QTimeZone>

#include <array>

namespace {

qsizetype searchGraphemeCount(const QString &text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() != -1) ++count;
  return count;
}

// Grapheme index of each UTF-16 position, so that character counts are user-perceived.
std::vector<qsizetype> graphemeIndexes(const QString &text) {
  std::vector<qsizetype> indexes(size_t(text.size()) + 1, 0);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype grapheme = 0;
  qsizetype previous = 0;
  for (qsizetype boundary = finder.toNextBoundary(); boundary != -1; boundary = finder.toNextBoundary()) {
    for (qsizetype i = previous; i < boundary; ++i) indexes[size_t(i)] = grapheme;
    ++grapheme;
    previous = boundary;
  }
  indexes[size_t(text.size())] = grapheme;
  return indexes;
}

constexpr std::array kReadableCodeMarkers{"{",  "}",    "()",   "=>",   "->",     ";",       "//",
                                          "let ", "var ", "func ", "const ", "return ", "import ", "def "};

bool isMeaningful(const QString &text) {
  int alphanumeric = 0;
  bool hasLetter = false;
  for (const char32_t scalar : text.toUcs4()) {
    const auto category = QChar::category(scalar);
    const bool letter = category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other;
    const bool mark = category >= QChar::Mark_NonSpacing && category <= QChar::Mark_Enclosing;
    const bool number = category >= QChar::Number_DecimalDigit && category <= QChar::Number_Other;
    if (!letter && !mark && !number) continue;
    ++alphanumeric;
    hasLetter = hasLetter || letter || mark;
  }
  if (alphanumeric < 2) return false;
  if (hasLetter) return true;
  return searchGraphemeCount(text) >= 5;
}

QString joined(const QStringList &lines) {
  if (lines.isEmpty()) return {};
  if (lines.size() == 1) return lines.first();
  qsizetype codeLines = 0;
  for (const QString &line : lines)
    for (const char *marker : kReadableCodeMarkers)
      if (line.contains(QLatin1String(marker))) {
        ++codeLines;
        break;
      }
  if (3 * codeLines >= lines.size()) return lines.join(QLatin1Char('\n'));
  QString text = lines.first();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (text.endsWith(QLatin1Char('-'))) {
      text.chop(1);
      text += lines.at(i);
    } else {
      text += QLatin1Char(' ') + lines.at(i);
    }
  }
  return text;
}

}  // namespace

namespace CaptureLibrarySearch {

QStringList tokens(const QString &query) {
  const QString folded = CaptureCategoryRules::folded(query);
  QStringList result;
  QString current;
  for (const char32_t scalar : folded.toUcs4()) {
    if (QChar::isSpace(scalar)) {
      if (!current.isEmpty()) result << std::exchange(current, QString());
      continue;
    }
    current += QString::fromUcs4(&scalar, 1);
  }
  if (!current.isEmpty()) result << current;
  return result;
}

QString document(const CaptureLibraryItem &item, const std::optional<CaptureAnalysis> &analysis, const QTimeZone &zone) {
  QStringList texts{item.name, item.fileURL.fileName(), item.kindTitle()};
  if (item.capturedText) texts << *item.capturedText;
  if (item.pageURL) texts << *item.pageURL;
  if (item.source) {
    texts << item.source->appName;
    if (item.source->windowTitle) texts << *item.source->windowTitle;
  }
  texts << QLocale().toString(item.createdAt.toTimeZone(zone).date(), QStringLiteral("dddd MMMM yyyy"));
  if (analysis) {
    if (analysis->category) texts << captureCategoryTitle(*analysis->category);
    if (analysis->title) texts << *analysis->title;
    texts << analysis->keywords;
    texts << analysis->text();
    if (analysis->transcript) texts << *analysis->transcript;
  }
  return CaptureCategoryRules::folded(texts.join(QLatin1Char('\n')));
}

bool matches(const QString &document, const QStringList &tokens) {
  for (const QString &token : tokens)
    if (!document.contains(token)) return false;
  return true;
}

std::vector<QRectF> highlights(const std::vector<CaptureTextLine> &lines, const QStringList &tokens, int limit) {
  std::vector<QRectF> result;
  if (tokens.isEmpty() || lines.empty() || limit <= 0) return result;
  for (const CaptureTextLine &line : lines) {
    if (!line.box) continue;
    const QString folded = CaptureCategoryRules::folded(line.text);
    const std::vector<qsizetype> graphemes = graphemeIndexes(folded);
    const double n = double(graphemes.back());
    if (n == 0) continue;
    const QRectF &box = *line.box;
    for (const QString &token : tokens) {
      qsizetype from = 0;
      while (true) {
        const qsizetype at = folded.indexOf(token, from);
        if (at < 0) break;
        const qsizetype end = at + token.size();
        const double s = double(graphemes[size_t(at)]);
        const double m = double(graphemes[size_t(end)] - graphemes[size_t(at)]);
        result.emplace_back(box.x() + box.width() * s / n, box.y(), box.width() * m / n, box.height());
        if (int(result.size()) >= limit) return result;
        from = end;
      }
    }
  }
  return result;
}

}  // namespace CaptureLibrarySearch

namespace CaptureReadableText {

QStringList paragraphs(const std::vector<CaptureTextLine> &lines) {
  struct Paragraph {
    QStringList lines;
    std::optional<QRectF> lastBox;
  };
  std::vector<Paragraph> paragraphs;
  for (const CaptureTextLine &line : lines) {
    if (!isMeaningful(line.text)) continue;
    bool taken = false;
    if (line.box) {
      const QRectF &b = *line.box;
      for (auto it = paragraphs.rbegin(); it != paragraphs.rend(); ++it) {
        if (!it->lastBox) continue;
        const QRectF &l = *it->lastBox;
        const bool continues = l.height() > 0 && std::abs(b.left() - l.left()) < 0.015 &&
                               std::abs(b.height() - l.height()) < 0.35 * l.height() && b.top() > l.top() + 0.5 * l.height() &&
                               b.top() - l.bottom() < 0.9 * l.height();
        if (!continues) continue;
        it->lines << line.text;
        it->lastBox = b;
        taken = true;
        break;
      }
    }
    if (!taken) paragraphs.push_back(Paragraph{{line.text}, line.box});
  }
  QStringList result;
  for (const Paragraph &paragraph : paragraphs) result << joined(paragraph.lines);
  return result;
}

}  // namespace CaptureReadableText
