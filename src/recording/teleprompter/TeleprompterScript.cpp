#include "TeleprompterScript.h"

#include <QFontMetricsF>

namespace {

// Unicode White_Space, of which QChar::isSpace misses none that matter here.
bool isScriptSpace(char32_t c) { return QChar::isSpace(c); }

bool isLineBreak(char32_t c) {
  return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QStringList splitWhere(const QString &text, bool (*isSeparator)(char32_t)) {
  QStringList pieces;
  QString current;
  for (const char32_t c : text.toUcs4()) {
    if (isSeparator(c)) {
      if (!current.isEmpty()) pieces.append(std::exchange(current, QString()));
    } else {
      current.append(QString::fromUcs4(&c, 1));
    }
  }
  if (!current.isEmpty()) pieces.append(current);
  return pieces;
}

}  // namespace

namespace TeleprompterScriptText {

QStringList displayWords(const QString &script) { return splitWhere(script, &isScriptSpace); }

QString normalize(const QString &word) {
  QString kept;
  for (const char32_t c : word.toUcs4()) {
    const auto category = QChar::category(c);
    const bool letter = category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other;
    const bool mark = category >= QChar::Mark_NonSpacing && category <= QChar::Mark_Enclosing;
    const bool number = category >= QChar::Number_DecimalDigit && category <= QChar::Number_Other;
    if (letter || mark || number) kept.append(QString::fromUcs4(&c, 1));
  }
  // Composed, so that a precomposed letter equals the letter and its mark.
  return kept.toLower().normalized(QString::NormalizationForm_C);
}

QStringList normalizedWords(const QString &text) {
  QStringList tokens;
  for (const QString &word : displayWords(text)) {
    QString token = normalize(word);
    if (!token.isEmpty()) tokens.append(std::move(token));
  }
  return tokens;
}

}  // namespace TeleprompterScriptText

TeleprompterScriptLayout::TeleprompterScriptLayout(const QString &script, double maximumLineWidth,
                                                   const MeasureWidth &widthOf) {
  const double spaceWidth = widthOf(QStringLiteral(" "));
  qint64 nextIndex = 0;
  for (const QString &paragraph : splitWhere(script, &isLineBreak)) {
    QList<Word> line;
    double running = 0;
    for (const QString &text : TeleprompterScriptText::displayWords(paragraph)) {
      const double width = widthOf(text);
      if (line.isEmpty()) {
        running = width;
      } else if (running + spaceWidth + width > maximumLineWidth) {
        m_lines.append(std::exchange(line, {}));
        running = width;
      } else {
        running += spaceWidth + width;
      }
      line.append(Word{nextIndex++, text});
      m_lineOfWord.append(int(m_lines.size()));
    }
    if (!line.isEmpty()) m_lines.append(std::move(line));
  }
}

TeleprompterScriptLayout::TeleprompterScriptLayout(const QString &script, double maximumLineWidth, const QFont &font)
    : TeleprompterScriptLayout(script, maximumLineWidth, [metrics = QFontMetricsF(font)](const QString &text) {
        return metrics.horizontalAdvance(text);
      }) {}

TeleprompterScriptMatcher::TeleprompterScriptMatcher(const QString &script) {
  const QStringList words = TeleprompterScriptText::displayWords(script);
  for (int i = 0; i < words.size(); ++i) {
    QString token = TeleprompterScriptText::normalize(words[i]);
    if (!token.isEmpty()) m_entries.append(Entry{std::move(token), i});
  }
}

int TeleprompterScriptMatcher::spokenDisplayWordCount(const QStringList &spoken) const {
  qsizetype cursor = 0;
  for (const QString &token : spoken) {
    if (cursor >= m_entries.size()) break;
    const qsizetype end = std::min(m_entries.size(), cursor + kLookAhead);
    for (qsizetype i = cursor; i < end; ++i) {
      if (m_entries[i].normalized == token.normalized(QString::NormalizationForm_C)) {
        cursor = i + 1;
        break;
      }
    }
  }
  return cursor == 0 ? 0 : m_entries[cursor - 1].displayIndex + 1;
}
