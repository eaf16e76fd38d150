#include "TeleprompterScriptLayout.h"

#include "recording/teleprompter/TeleprompterScriptText.h"

#include <QFontMetricsF>

#include <utility>

TeleprompterScriptLayout::TeleprompterScriptLayout(const QString &script, double maximumLineWidth,
                                                   const MeasureWidth &widthOf) {
  const double spaceWidth = widthOf(QStringLiteral(" "));
  qint64 nextIndex = 0;
  for (const QString &paragraph : TeleprompterScriptText::paragraphs(script)) {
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
