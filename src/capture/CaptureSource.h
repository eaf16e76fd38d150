#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The application and window a capture came from. Stored in history records,
// recording manifests and library items.
struct CaptureSource {
  std::optional<QString> bundleIdentifier;
  QString appName;
  std::optional<QString> windowTitle;

  bool operator==(const CaptureSource &) const = default;

  // "appName" is always written; the optional members are left out when absent.
  [[nodiscard]] QJsonObject toJson() const;
  // Requires a string "appName"; a missing or null optional member reads as absent.
  [[nodiscard]] static std::optional<CaptureSource> fromJson(const QJsonValue &value);
};

size_t qHash(const CaptureSource &source, size_t seed = 0) noexcept;
