#include "UpdateNotes.h"

#include <QRegularExpression>

namespace {

constexpr qsizetype kMaximumLines = 6;

bool isLineBreak(QChar c) {
  switch (c.unicode()) {
  case u'\n': case u'\v': case u'\f': case u'\r': case 0x0085: case 0x2028: case 0x2029: return true;
  default: return false;
  }
}

bool isSpaceOrTab(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString trimmedOfSpaces(const QString &text) {
  qsizetype start = 0, end = text.size();
  while (start < end && isSpaceOrTab(text[start])) ++start;
  while (end > start && isSpaceOrTab(text[end - 1])) --end;
  return text.mid(start, end - start);
}

QStringList plainTextItems(const QString &text) {
  QStringList trimmed;
  QString piece;
  const auto flush = [&] {
    if (!piece.isEmpty()) {
      const QString line = trimmedOfSpaces(piece);
      if (!line.isEmpty()) trimmed << line;
    }
    piece.clear();
  };
  for (const QChar c : text) {
    if (isLineBreak(c))
      flush();
    else
      piece += c;
  }
  flush();
  QStringList bullets;
  for (const QString &line : trimmed) {
    if (line.startsWith(QLatin1String("- ")) || line.startsWith(QLatin1String("* ")) ||
        line.startsWith(QStringLiteral("\u2022 ")))
      bullets << trimmedOfSpaces(line.mid(2));
  }
  return bullets.isEmpty() ? trimmed : bullets;
}

}  // namespace

namespace UpdateNotes {

QStringList lines(const std::optional<QString> &text, const std::optional<QString> &format) {
  if (!text || text->isEmpty()) return {};
  const bool html = format ? *format == QLatin1String("html") : text->contains(QLatin1Char('<'));
  QStringList found;
  if (html) {
    found = items(*text, QStringLiteral("<li[^>]*>(.*?)</li>"));
    if (found.isEmpty()) found = items(*text, QStringLiteral("<p[^>]*>(.*?)</p>"));
  } else {
    found = plainTextItems(*text);
  }
  found.removeAll(QString());
  if (found.size() > kMaximumLines) found.resize(kMaximumLines);
  return found;
}

QStringList items(const QString &text, const QString &pattern) {
  const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
  if (!expression.isValid()) return {};
  QStringList found;
  auto matches = expression.globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    const qsizetype start = match.capturedStart(1);
    const qsizetype end = match.capturedEnd(1);
    // A capture that splits a surrogate pair is no text of its own.
    if (start < 0 || (start < text.size() && text[start].isLowSurrogate()) ||
        (end > 0 && end < text.size() && text[end].isLowSurrogate()))
      continue;
    found << plain(match.captured(1));
  }
  return found;
}

QString plain(const QString &piece) {
  static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
  QString text = piece;
  text.remove(tags);
  text.replace(QLatin1String("&nbsp;"), QLatin1String(" "))
      .replace(QLatin1String("&lt;"), QLatin1String("<"))
      .replace(QLatin1String("&gt;"), QLatin1String(">"))
      .replace(QLatin1String("&quot;"), QLatin1String("\""))
      .replace(QLatin1String("&#39;"), QLatin1String("'"))
      .replace(QLatin1String("&amp;"), QLatin1String("&"));
  return text.simplified();
}

}  // namespace UpdateNotes
