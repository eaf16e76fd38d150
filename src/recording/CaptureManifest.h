#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

// The manifest "capture.json" of a recording project: the fields read outside the project store.
struct CaptureManifest {
  QDateTime createdAt;
  double duration = 0;  // seconds
  int pixelWidth = 0;
  int pixelHeight = 0;

  // Dates are ISO-8601 strings. A damaged or incomplete manifest gives nothing.
  [[nodiscard]] static std::optional<CaptureManifest> decode(const QByteArray &json);
  [[nodiscard]] static std::optional<CaptureManifest> read(const QString &path);
};
