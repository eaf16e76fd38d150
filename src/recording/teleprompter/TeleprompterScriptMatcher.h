#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
