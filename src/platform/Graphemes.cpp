#include "Graphemes.h"

#include <QTextBoundaryFinder>

namespace Graphemes {

QList<qsizetype> starts(const QString &text) {
  QList<qsizetype> offsets;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype position = 0; position >= 0 && position < text.size(); position = finder.toNextBoundary())
    offsets << position;
  return offsets;
}

qsizetype count(const QString &text) { return starts(text).size(); }

QString prefix(const QString &text, qsizetype count) {
  if (count <= 0) return {};
  const QList<qsizetype> offsets = starts(text);
  return count >= offsets.size() ? text : text.left(offsets[count]);
}

QString shownName(const QString &stored, qsizetype longest) {
  const QString trimmed = stored.trimmed();
  // Only the start of a name is ever looked at: one of a million characters
  // (a damaged or planted file) would hold every title's layout for seconds.
  // A character is rarely more than a few code units; a cut inside the
  // rarest ones only shortens the title.
  const QString shown = prefix(trimmed.left(longest * 8), longest);
  if (shown.size() == trimmed.size()) return trimmed;
  return shown.trimmed() + QChar(0x2026);
}

}  // namespace Graphemes
