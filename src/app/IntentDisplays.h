#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// The displays a recording intent chooses among. GUI thread.
class IntentDisplays {
public:
  virtual ~IntentDisplays() = default;

  // The display the user works on; none when it cannot be told.
  [[nodiscard]] virtual std::optional<quint32> activeDisplayID() const = 0;
  // The displays that can be recorded; none when they cannot be listed.
  [[nodiscard]] virtual std::optional<QList<quint32>> recordableDisplays() const = 0;
};
