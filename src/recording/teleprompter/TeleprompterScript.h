#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Words of a teleprompter script and their comparison tokens.
namespace TeleprompterScriptText {

// The pieces of the text between runs of white space, punctuation kept.
[[nodiscard]] QStringList displayWords(const QString &script);
// Letters, marks and digits of a word, lower-cased and composed; may be empty.
[[nodiscard]] QString normalize(const QString &word);
// The non-empty tokens of every word of the text, in order.
[[nodiscard]] QStringList normalizedWords(const QString &text);

}  // namespace TeleprompterScriptText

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

// How far into the script a speaker has got. Holds no progress of its own:
// every call replays all the words recognised so far.
class TeleprompterScriptMatcher {
public:
  static constexpr int kLookAhead = 8;

  TeleprompterScriptMatcher() = default;
  explicit TeleprompterScriptMatcher(const QString &script);

  // How many display words count as spoken after the recognised tokens `spoken`.
  [[nodiscard]] int spokenDisplayWordCount(const QStringList &spoken) const;
  // Whether the script has any word to listen for.
  [[nodiscard]] bool isEmpty() const { return m_entries.isEmpty(); }

private:
  struct Entry {
    QString normalized;
    int displayIndex = 0;
  };
  QList<Entry> m_entries;
};
