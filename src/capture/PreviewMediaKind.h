#pragma once

#include <QString>

#include <optional>

// What a capture file holds. Stored as its raw value, "image" or "video".
enum class PreviewMediaKind { image, video };

[[nodiscard]] inline QString rawValue(PreviewMediaKind kind) {
  return kind == PreviewMediaKind::video ? QStringLiteral("video") : QStringLiteral("image");
}

// Exact, case-sensitive; any other string gives nothing.
[[nodiscard]] inline std::optional<PreviewMediaKind> previewMediaKindFromRaw(const QString &raw) {
  if (raw == QLatin1String("image")) return PreviewMediaKind::image;
  if (raw == QLatin1String("video")) return PreviewMediaKind::video;
  return std::nullopt;
}
