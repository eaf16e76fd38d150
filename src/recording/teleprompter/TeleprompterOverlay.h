#pragma once

#include <QString>

#include <optional>

// Where the script shows: the island of the window layer.
class TeleprompterOverlay {
public:
  virtual ~TeleprompterOverlay() = default;
  virtual void showScript(const QString &script, std::optional<quint32> displayID) = 0;
  // Never moves back.
  virtual void updateProgress(int spokenWordCount) = 0;
  virtual void hideIsland() = 0;
};
