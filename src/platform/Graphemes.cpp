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

}  // namespace Graphemes
