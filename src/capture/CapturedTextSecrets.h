#pragma once

#include <QString>

// Whether a line of captured text looks like something sensitive (an
// address, a key, a card number...): such a line never shows in a notice.
// The rules live above the capture layer.
class CapturedTextSecrets {
public:
  virtual ~CapturedTextSecrets() = default;
  [[nodiscard]] virtual bool looksSecret(const QString &line) const = 0;
};
