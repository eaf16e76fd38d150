#pragma once

#include "Engine/AnnotationSwatch.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct JsonDecodeError;
struct AnnotationCameraSettings;
struct AnnotationProgressiveBlurSettings;
struct AnnotationScreenshotBorderSettings;
struct AnnotationWatermarkSettings;

// The stored forms of the effects of a background look (camera, progressive
// blur, border, watermark), as the sidecar document and saved styles hold them.
// Each field is written under its own name; optional fields are left out when
// absent (never null) and null reads as absent; every other field is required.
// Numbers read as doubles (integers accepted). No conversion clamps a value.

struct StoredCameraSettings {
  // Absent in documents of the earlier projection; reads as version 1.
  std::optional<qint64> projectionVersion;
  double panX = 0;
  double panY = 0;
  double tiltXDegrees = 0;
  double tiltYDegrees = 0;
  double rotationXDegrees = 0;
  double rotationYDegrees = 0;
  double rollDegrees = 0;
  double fieldOfViewDegrees = 24;
  double zoom = 1;

  bool operator==(const StoredCameraSettings &) const = default;

  // Every value copied; the projection version always written.
  [[nodiscard]] static StoredCameraSettings from(const AnnotationCameraSettings &camera);
  [[nodiscard]] AnnotationCameraSettings settings() const;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<StoredCameraSettings> fromJson(const QJsonValue &value,
                                                                    JsonDecodeError *error = nullptr,
                                                                    const QString &path = {});
};

struct StoredProgressiveBlurSettings {
  bool isEnabled = false;
  // "clipped" or "bleed"; absent or unknown follows isEnabled (clipped when on).
  std::optional<QString> edgeMode;
  // "radial" or "directional"; anything else reads as radial.
  QString mode;
  double strength = 18;
  double falloff = 0.55;
  std::optional<double> focusSize;  // 0.45 when absent
  double focusX = 0.5;
  double focusY = 0.5;
  double directionDegrees = 0;
  // Written as false; never used.
  std::optional<bool> isBokehEnabled;

  bool operator==(const StoredProgressiveBlurSettings &) const = default;

  [[nodiscard]] static StoredProgressiveBlurSettings from(const AnnotationProgressiveBlurSettings &blur);
  [[nodiscard]] AnnotationProgressiveBlurSettings settings() const;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<StoredProgressiveBlurSettings> fromJson(const QJsonValue &value,
                                                                             JsonDecodeError *error = nullptr,
                                                                             const QString &path = {});
};

struct StoredScreenshotBorder {
  bool isEnabled = false;
  Engine::CodableSwatch color;
  double thickness = 0.012;
  double opacity = 1;

  bool operator==(const StoredScreenshotBorder &) const = default;

  [[nodiscard]] static StoredScreenshotBorder from(const AnnotationScreenshotBorderSettings &border);
  [[nodiscard]] AnnotationScreenshotBorderSettings settings() const;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<StoredScreenshotBorder> fromJson(const QJsonValue &value,
                                                                      JsonDecodeError *error = nullptr,
                                                                      const QString &path = {});
};

struct StoredWatermarkColor {
  double red = 0.9;
  double green = 0.9;
  double blue = 0.9;
  double alpha = 1;

  bool operator==(const StoredWatermarkColor &) const = default;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<StoredWatermarkColor> fromJson(const QJsonValue &value,
                                                                    JsonDecodeError *error = nullptr,
                                                                    const QString &path = {});
};

struct StoredWatermark {
  bool isEnabled = false;
  QString text;
  double density = 4;
  double fontSize = 72;
  double rotationDegrees = 45;
  double opacity = 0.18;
  StoredWatermarkColor color;

  bool operator==(const StoredWatermark &) const = default;

  [[nodiscard]] static StoredWatermark from(const AnnotationWatermarkSettings &watermark);
  [[nodiscard]] AnnotationWatermarkSettings settings() const;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<StoredWatermark> fromJson(const QJsonValue &value,
                                                               JsonDecodeError *error = nullptr,
                                                               const QString &path = {});
};
