#pragma once

#include "annotation/AnnotationBackgroundSettings.h"
#include "studio/lanes/RecordingCameraLayout.h"

#include <QJsonObject>

#include <optional>

class UserDefaults;

class JsonReader;

// Camera touch-up: 0 is off, 1 the strongest.
struct StudioCameraBeauty {
  double faceLight = 0;
  double skinSmoothing = 0;
  bool operator==(const StudioCameraBeauty &) const = default;
};

struct RecordingCameraBubbleSettings {
  bool isVisible = true;
  double roundness = 0.25;
  RecordingCameraLayout layout;
  bool shrinksDuringZoom = true;
  double zoomShrinkAmount = 0.1;
  StudioCameraBeauty beauty;
  bool operator==(const RecordingCameraBubbleSettings &) const = default;
};

// The look of a recording in the Studio. Lengths are fractions of the
// canvas's shorter side.
struct RecordingStudioStyle {
  AnnotationBackgroundStyle background = defaultBackground();
  double padding = 0.06;
  double cornerRadius = 0.02;
  double shadow = 0.45;
  double cursorScale = 1.7;
  bool hidesCursor = false;
  RecordingCameraBubbleSettings camera;

  bool operator==(const RecordingStudioStyle &) const = default;

  // The first built-in gradient; none without gradients.
  [[nodiscard]] static AnnotationBackgroundStyle defaultBackground();
  // A wallpaper background whose file is gone.
  [[nodiscard]] bool hasMissingCustomWallpaper() const;

  // The flat form a style is saved in. Defaults are left out; the older
  // camera keys are still written, derived from the layout, and read only
  // when "cameraLayout" is missing.
  [[nodiscard]] QJsonObject toJson() const;
  // A saved style as the Studio takes it over, older camera keys migrated
  // and every number held to the inspector's range: padding within
  // 0 ... 0.18, corners 0 ... 0.08, shadow 0 ... 1, cursor scale 1 ... 4,
  // roundness 0 ... 0.5, the optional camera values and the fill's colours
  // clamped too. Fails on a missing required key or a value of the wrong type.
  [[nodiscard]] static std::optional<RecordingStudioStyle> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                    const QString &path = {});
};

// The background used last, for recordings opened without an edit.
namespace RecordingStudioDefaults {

inline constexpr const char *kLastUsedBackgroundKey = "recordingStudio.lastUsedBackground.v1";

[[nodiscard]] AnnotationBackgroundStyle background(const UserDefaults &defaults);
void setBackground(UserDefaults &defaults, const AnnotationBackgroundStyle &background);

}  // namespace RecordingStudioDefaults
