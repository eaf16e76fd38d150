#pragma once

#include "annotation/StoredBackgroundEffects.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct JsonDecodeError;
struct AnnotationBackgroundColor;
struct AnnotationBackgroundGradient;
struct AnnotationBackgroundSettings;
struct AnnotationBackgroundStyle;

// The persisted mirror of a background look: enumerations as their raw
// strings (kept exactly as read, mapped to defaults only on conversion),
// wallpapers as file-system paths, effects as optional records. Shared by the
// sidecar document and the saved styles. Conversions never fail and never
// look at the file system; a conversion to a live value keeps its numbers to
// the ranges a style import accepts, whatever was stored.

struct StoredColor {
  QString id;
  QString title;
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  bool operator==(const StoredColor &) const = default;

  [[nodiscard]] static StoredColor from(const AnnotationBackgroundColor &color);
  [[nodiscard]] AnnotationBackgroundColor backgroundColor() const;

  // "id", "title", "red", "green", "blue", "alpha", all required.
  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<StoredColor> fromJson(const QJsonValue &value,
                                                           JsonDecodeError *error = nullptr,
                                                           const QString &path = {});
};

struct StoredGradient {
  QString id;
  QString title;
  QList<StoredColor> colors;
  double startX = 0;
  double startY = 0;
  double endX = 0;
  double endY = 0;

  bool operator==(const StoredGradient &) const = default;

  [[nodiscard]] static StoredGradient from(const AnnotationBackgroundGradient &gradient);
  [[nodiscard]] AnnotationBackgroundGradient backgroundGradient() const;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<StoredGradient> fromJson(const QJsonValue &value,
                                                              JsonDecodeError *error = nullptr,
                                                              const QString &path = {});
};

// The fill: an object with exactly one of the case keys "none", "solid"
// ({"_0": colour}), "gradient" ({"_0": gradient}) and "customWallpaper"
// ({"path": string}); other keys are ignored.
struct StoredBackgroundStyle {
  struct None {
    bool operator==(const None &) const = default;
  };
  struct CustomWallpaper {
    QString path;
    bool operator==(const CustomWallpaper &) const = default;
  };
  std::variant<None, StoredColor, StoredGradient, CustomWallpaper> fill;

  bool operator==(const StoredBackgroundStyle &) const = default;

  // Wallpapers as the path of their file URL, and back; colours held to 0 ... 1.
  [[nodiscard]] static StoredBackgroundStyle from(const AnnotationBackgroundStyle &live);
  [[nodiscard]] AnnotationBackgroundStyle backgroundStyle() const;
  // Colour components and gradient points limited to 0 ... 1, names and
  // colour lists cut to a style import's lengths.
  [[nodiscard]] StoredBackgroundStyle clampedToImportRanges() const;

  [[nodiscard]] QJsonObject toJson() const;
  // None or several case keys fail with a type mismatch, "Invalid number of
  // keys found, expected one.".
  [[nodiscard]] static std::optional<StoredBackgroundStyle> fromJson(const QJsonValue &value,
                                                                     JsonDecodeError *error = nullptr,
                                                                     const QString &path = {});
};

struct StoredBackground {
  StoredBackgroundStyle style;
  double padding = 0;
  double cornerRadius = 0;
  double shadow = 0;
  std::optional<QString> shadowStyle;
  QString aspectRatio;
  QString alignment;
  std::optional<QString> customWallpaperPath;
  std::optional<StoredCameraSettings> camera;
  std::optional<StoredProgressiveBlurSettings> progressiveBlur;
  std::optional<StoredScreenshotBorder> border;
  std::optional<StoredWatermark> watermark;

  bool operator==(const StoredBackground &) const = default;

  // The stored form of a live look: every optional member present except the
  // wallpaper path, which is there only when the look remembers a wallpaper.
  // Equal looks give equal stored forms.
  [[nodiscard]] static StoredBackground from(const AnnotationBackgroundSettings &settings);
  // The live look: the defaults, overridden by what is stored and limited as
  // clampedToImportRanges() limits it; unknown shadow style, aspect ratio and
  // alignment strings give soft, auto and center.
  [[nodiscard]] AnnotationBackgroundSettings settings() const;

  // The same look with its numbers limited to the ranges a style import
  // accepts and its texts and colour lists cut to the import's lengths; the
  // border colour is limited like a fill colour.
  [[nodiscard]] StoredBackground clampedToImportRanges() const;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<StoredBackground> fromJson(const QJsonValue &value,
                                                                JsonDecodeError *error = nullptr,
                                                                const QString &path = {});
};
