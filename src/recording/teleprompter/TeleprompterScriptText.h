#pragma once

#include <QString>
#include <QStringList>

// Words of a teleprompter script and their comparison tokens.
namespace TeleprompterScriptText {

// The pieces of the text between runs of white space, punctuation kept.
[[nodiscard]] QStringList displayWords(const QString &script);
// The pieces of the text between line breaks; none is empty.
[[nodiscard]] QStringList paragraphs(const QString &script);
// Letters, marks and digits of a word, lower-cased and composed; may be empty.
[[nodiscard]] QString normalize(const QString &word);
// The non-empty tokens of every word of the text, in order.
[[nodiscard]] QStringList normalizedWords(const QString &text);

}  // namespace TeleprompterScriptText
