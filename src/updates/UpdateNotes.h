#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Release notes reduced to the few plain lines the update window lists.
namespace UpdateNotes {

// At most six non-empty plain lines of a release-notes text. The text is HTML
// when `format` is exactly "html", or, with no format, when it contains "<";
// HTML gives its list items (else its paragraphs), plain text its bullet
// lines ("- ", "* ", "• "), else all its lines.
[[nodiscard]] QStringList lines(const std::optional<QString> &text, const std::optional<QString> &format);

// The plain text of capture group 1 of every match of `pattern` (searched
// case-insensitively, "." matching line breaks), in order; empty entries
// included. Nothing when the pattern does not compile.
[[nodiscard]] QStringList items(const QString &text, const QString &pattern);

// A piece of HTML as one line of plain text: tags removed, then the six
// common character references replaced ("&amp;" last), whitespace collapsed.
[[nodiscard]] QString plain(const QString &piece);

}  // namespace UpdateNotes
