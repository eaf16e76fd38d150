#include "TeleprompterScriptText.h"

#include <utility>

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

QStringList paragraphs(const QString &script) { return splitWhere(script, &isLineBreak); }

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
