#pragma once

#include "capture/CapturedTextSecrets.h"

// A line is sensitive when the smart-redaction rules find anything in it.
class AppCapturedTextSecrets final : public CapturedTextSecrets {
public:
  [[nodiscard]] bool looksSecret(const QString &line) const override;
};
