#include "TeleprompterScriptMatcher.h"

#include "recording/teleprompter/TeleprompterScriptText.h"

#include <algorithm>

TeleprompterScriptMatcher::TeleprompterScriptMatcher(const QString &script) {
  const QStringList words = TeleprompterScriptText::displayWords(script);
  for (int i = 0; i < words.size(); ++i) {
    QString token = TeleprompterScriptText::normalize(words[i]);
    if (!token.isEmpty()) m_entries.append(Entry{std::move(token), i});
  }
}

int TeleprompterScriptMatcher::spokenDisplayWordCount(const QStringList &spoken) const {
  qsizetype cursor = 0;
  for (const QString &token : spoken) {
    if (cursor >= m_entries.size()) break;
    const qsizetype end = std::min(m_entries.size(), cursor + kLookAhead);
    for (qsizetype i = cursor; i < end; ++i) {
      if (m_entries[i].normalized == token.normalized(QString::NormalizationForm_C)) {
        cursor = i + 1;
        break;
      }
    }
  }
  return cursor == 0 ? 0 : m_entries[cursor - 1].displayIndex + 1;
}
