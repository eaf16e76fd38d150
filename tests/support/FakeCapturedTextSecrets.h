#pragma once

#include "capture/CapturedTextSecrets.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// Lines holding one of `secretWords` look sensitive; with `everything`, every line does.
class FakeCapturedTextSecrets final : public CapturedTextSecrets {
public:
  [[nodiscard]] bool looksSecret(const QString &line) const override {
    if (everything) return true;
    for (const QString &word : secretWords)
      if (line.contains(word)) return true;
    return false;
  }

  QStringList secretWords;
  bool everything = false;
};

}  // namespace testsupport
