#pragma once

#include <QList>
#include <QString>

// User-perceived characters (grapheme clusters): what a length limit of a
// shown text counts, so that a cut never splits an emoji or an accent.
namespace Graphemes {

// The offset of each character of `text`, in order; empty for an empty text.
[[nodiscard]] QList<qsizetype> starts(const QString &text);
[[nodiscard]] qsizetype count(const QString &text);
// The first `count` characters; the whole text when it has no more.
[[nodiscard]] QString prefix(const QString &text, qsizetype count);
// The most characters of a stored name that a title shows.
inline constexpr qsizetype kLongestShownName = 200;
// A name read from a file as a title shows it: trimmed of white space and line
// breaks, and past `longest` characters cut there and ended with "…". Empty
// when nothing is left.
[[nodiscard]] QString shownName(const QString &stored, qsizetype longest = kLongestShownName);

}  // namespace Graphemes
