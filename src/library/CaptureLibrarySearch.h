#pragma once

#include "library/CaptureAnalysis.h"
#include "library/CaptureLibraryItem.h"

#include <QRectF>
#include <QStringList>

#include <vector>

class QTimeZone;

// Library search: folded text matched by plain substrings. Pure; any thread.
namespace CaptureLibrarySearch {

// The folded pieces of the query between white space; empty for a blank query.
[[nodiscard]] QStringList tokens(const QString &query);

// The folded search document of an item: its names, kind, texts, source, the
// month and year it was made, and its analysis (category, title, keywords,
// recognised text, transcript). The date is read in `zone`: a caller making
// many documents passes the system's zone made once, as a local-time
// conversion per item holds the process's time-zone lock.
[[nodiscard]] QString document(const CaptureLibraryItem &item, const std::optional<CaptureAnalysis> &analysis,
                               const QTimeZone &zone);

// True when every token occurs in the document.
[[nodiscard]] bool matches(const QString &document, const QStringList &tokens);

// Boxes over the occurrences of the tokens in the lines, estimated from
// character counts; at most `limit` of them.
[[nodiscard]] std::vector<QRectF> highlights(const std::vector<CaptureTextLine> &lines, const QStringList &tokens, int limit);

}  // namespace CaptureLibrarySearch

// Recognised lines turned into readable paragraphs, columns kept apart.
namespace CaptureReadableText {

[[nodiscard]] QStringList paragraphs(const std::vector<CaptureTextLine> &lines);

}  // namespace CaptureReadableText
