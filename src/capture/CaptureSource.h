#pragma once

#include <QString>

#include <optional>

// The application and window a capture came from.
struct CaptureSource {
  std::optional<QString> bundleIdentifier;
  QString applicationName;
  std::optional<QString> windowTitle;

  bool operator==(const CaptureSource &) const = default;
};
