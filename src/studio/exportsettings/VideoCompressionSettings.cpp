#include "VideoCompressionSettings.h"

#include "platform/JsonReader.h"

#include <QCoreApplication>

namespace {

const QString kQualityKey = QStringLiteral("quality");
const QString kSpeedKey = QStringLiteral("speed");
const QString kCodecKey = QStringLiteral("codec");
const QString kResolutionKey = QStringLiteral("resolution");
const QString kRemoveAudioKey = QStringLiteral("removeAudio");
const QString kContainerKey = QStringLiteral("container");
const QString kFrameRateKey = QStringLiteral("frameRate");
const QString kMotionBlurKey = QStringLiteral("motionBlurEnabled");

}  // namespace

QString videoCompressionQualityTitle(VideoCompressionQuality quality) {
  switch (quality) {
  case VideoCompressionQuality::high: return QCoreApplication::translate("StudioExport", "High");
  case VideoCompressionQuality::medium: return QCoreApplication::translate("StudioExport", "Medium");
  case VideoCompressionQuality::low: return QCoreApplication::translate("StudioExport", "Low");
  }
  return {};
}

QString videoCompressionResolutionTitle(VideoCompressionResolution resolution) {
  if (resolution == VideoCompressionResolution::original) return QCoreApplication::translate("StudioExport", "Original");
  return enumName(resolution);
}

QString videoExportContainerRawValue(VideoExportContainer container) { return enumName(container).toUpper(); }

std::optional<VideoExportContainer> videoExportContainerFromRawValue(const QString &rawValue) {
  for (const VideoExportContainer container : enumCases<VideoExportContainer>())
    if (videoExportContainerRawValue(container) == rawValue) return container;
  return std::nullopt;
}

bool VideoCompressionSettings::operator==(const VideoCompressionSettings &other) const {
  return quality == other.quality && speed == other.speed && codec == other.codec && resolution == other.resolution &&
         removeAudio == other.removeAudio && container == other.container &&
         resolvedFrameRate() == other.resolvedFrameRate() && resolvedMotionBlur() == other.resolvedMotionBlur();
}

QJsonObject VideoCompressionSettings::toJson() const {
  QJsonObject object{{kQualityKey, enumName(quality)},
                     {kSpeedKey, enumName(speed)},
                     {kCodecKey, enumName(codec)},
                     {kResolutionKey, enumName(resolution)},
                     {kRemoveAudioKey, removeAudio}};
  if (container) object.insert(kContainerKey, videoExportContainerRawValue(*container));
  if (frameRate) object.insert(kFrameRateKey, enumName(*frameRate));
  if (motionBlurEnabled) object.insert(kMotionBlurKey, *motionBlurEnabled);
  return object;
}

namespace {

std::optional<VideoCompressionSettings> readSettings(const QJsonValue &value, JsonReader &reader) {
  const QString path;
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  VideoCompressionSettings settings;
  const auto quality = reader.enumeration<VideoCompressionQuality>(*object, kQualityKey, path);
  const auto speed = quality ? reader.enumeration<VideoCompressionSpeed>(*object, kSpeedKey, path) : std::nullopt;
  const auto codec = speed ? reader.enumeration<VideoCompressionCodec>(*object, kCodecKey, path) : std::nullopt;
  const auto resolution =
      codec ? reader.enumeration<VideoCompressionResolution>(*object, kResolutionKey, path) : std::nullopt;
  const auto removeAudio = resolution ? reader.boolean(*object, kRemoveAudioKey, path) : std::nullopt;
  if (!removeAudio) return std::nullopt;
  settings.quality = *quality;
  settings.speed = *speed;
  settings.codec = *codec;
  settings.resolution = *resolution;
  settings.removeAudio = *removeAudio;
  const bool optionalsRead =
      JsonReader::readOptional(*object, kContainerKey, settings.container,
                               [&]() -> std::optional<VideoExportContainer> {
                                 const auto text = reader.string(*object, kContainerKey, path);
                                 if (!text) return std::nullopt;
                                 if (auto container = videoExportContainerFromRawValue(*text)) return container;
                                 reader.fail(JsonDecodeError::dataCorrupted, JsonReader::member(path, kContainerKey),
                                             QStringLiteral("Cannot initialize from invalid raw value ") + *text);
                                 return std::nullopt;
                               }) &&
      JsonReader::readOptional(*object, kFrameRateKey, settings.frameRate,
                               [&] { return reader.enumeration<VideoExportFrameRate>(*object, kFrameRateKey, path); }) &&
      JsonReader::readOptional(*object, kMotionBlurKey, settings.motionBlurEnabled,
                               [&] { return reader.boolean(*object, kMotionBlurKey, path); });
  if (!optionalsRead) return std::nullopt;
  return settings;
}

}  // namespace

Result<VideoCompressionSettings> VideoCompressionSettings::fromJson(const QJsonValue &value) {
  JsonReader reader;
  return reader.result(readSettings(value, reader));
}
