#pragma once

#include <QList>
#include <QString>

#include <functional>

class QFont;

// A script broken into display lines that fit a width. Every paragraph starts
// a line; a word is never broken, so one wider than the width stands alone.
class TeleprompterScriptLayout {
public:
  struct Word {
    qint64 index = 0;  // among all display words of the script
    QString text;
    bool operator==(const Word &) const = default;
  };
  using MeasureWidth = std::function<double(const QString &)>;

  TeleprompterScriptLayout() = default;
  TeleprompterScriptLayout(const QString &script, double maximumLineWidth, const MeasureWidth &widthOf);
  TeleprompterScriptLayout(const QString &script, double maximumLineWidth, const QFont &font);

  [[nodiscard]] const QList<QList<Word>> &lines() const { return m_lines; }
  // For each word index, the line that holds it.
  [[nodiscard]] const QList<int> &lineOfWord() const { return m_lineOfWord; }

private:
  QList<QList<Word>> m_lines;
  QList<int> m_lineOfWord;
};
