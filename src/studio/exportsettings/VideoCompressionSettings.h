#pragma once

#include "platform/EnumNames.h"
#include "platform/Result.h"
#include "recording/VideoExportContainer.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// How one Studio project is turned into a movie file. Each option is stored
// as its raw value, matched exactly (case included).
enum class VideoCompressionQuality { high, medium, low };
enum class VideoCompressionSpeed { ultrafast, fast, medium, slow };
enum class VideoCompressionCodec { h264, hevc };
enum class VideoCompressionResolution { original, p1080, p720, p480 };
enum class VideoExportFrameRate { fps30, fps60 };

template <>
struct EnumNames<VideoCompressionQuality> {
  static constexpr std::array names{"High", "Medium", "Low"};
};
template <>
struct EnumNames<VideoCompressionSpeed> {
  static constexpr std::array names{"Ultrafast", "Fast", "Medium", "Slow"};
};
template <>
struct EnumNames<VideoCompressionCodec> {
  static constexpr std::array names{"H.264", "HEVC"};
};
template <>
struct EnumNames<VideoCompressionResolution> {
  static constexpr std::array names{"Original", "1080p", "720p", "480p"};
};
template <>
struct EnumNames<VideoExportFrameRate> {
  static constexpr std::array names{"30 fps", "60 fps"};
};

// The user-visible names: the quality's word (localised), "Original"
// (localised) or the resolution's raw value.
[[nodiscard]] QString videoCompressionQualityTitle(VideoCompressionQuality quality);
[[nodiscard]] QString videoCompressionResolutionTitle(VideoCompressionResolution resolution);
// "MOV" or "MP4", as the settings store and show a container.
[[nodiscard]] QString videoExportContainerRawValue(VideoExportContainer container);
[[nodiscard]] std::optional<VideoExportContainer> videoExportContainerFromRawValue(const QString &rawValue);

// A plain value. The three optional fields are none while the user never chose:
// no container means MP4, no frame rate 60 fps, no motion-blur choice on.
// H.264 in MP4 is the default here: it plays everywhere on this desktop and
// encodes far faster than HEVC; both stay a choice.
struct VideoCompressionSettings {
  VideoCompressionQuality quality = VideoCompressionQuality::medium;
  VideoCompressionSpeed speed = VideoCompressionSpeed::fast;
  VideoCompressionCodec codec = VideoCompressionCodec::h264;
  VideoCompressionResolution resolution = VideoCompressionResolution::original;
  bool removeAudio = false;
  std::optional<VideoExportContainer> container;
  std::optional<VideoExportFrameRate> frameRate;
  std::optional<bool> motionBlurEnabled;

  [[nodiscard]] VideoExportContainer resolvedContainer() const { return container.value_or(VideoExportContainer::mp4); }
  [[nodiscard]] VideoExportFrameRate resolvedFrameRate() const {
    return frameRate.value_or(VideoExportFrameRate::fps60);
  }
  [[nodiscard]] bool resolvedMotionBlur() const { return motionBlurEnabled.value_or(true); }

  // Field by field, an absent frame rate counting as 60 fps and an absent
  // motion-blur choice as on; containers compare as optionals (none is not MP4).
  [[nodiscard]] bool operator==(const VideoCompressionSettings &other) const;

  // The five required keys always, each optional key only when set.
  [[nodiscard]] QJsonObject toJson() const;
  // Requires the five required keys; a raw value that names no case, or a
  // wrong type anywhere, fails the whole decode. Absent or null optional keys give none.
  [[nodiscard]] static Result<VideoCompressionSettings> fromJson(const QJsonValue &value);
};
