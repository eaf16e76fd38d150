#pragma once

#include "platform/Result.h"

#include <optional>

// The shared modal failure alert, as the Studio model asks for it.
class StudioFailureAlerts {
public:
  virtual ~StudioFailureAlerts() = default;
  // Shows `message` with the failure's description (after `detail`) and an
  // "OK" button; returns once it is dismissed.
  virtual void present(const QString &message, const Failure &failure, const std::optional<QString> &detail) = 0;
};
