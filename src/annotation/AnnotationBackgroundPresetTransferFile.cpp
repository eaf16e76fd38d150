#include "AnnotationBackgroundPresetTransferFile.h"

#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "Engine/Overloaded.h"
#include "platform/BoundedFileReader.h"
#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

QString transferKey(const char *name) { return QString::fromLatin1(name); }

QString transferText(const char *text) { return QCoreApplication::translate("AnnotationBackgroundPresetTransfer", text); }

// The "style" object of a portable look, or nothing when it is not one.
std::optional<AnnotationBackgroundStyle> portableStyle(const QJsonValue &value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const QJsonValue type = object.value(transferKey("type"));
  if (!type.isString()) return std::nullopt;
  JsonReader reader;
  if (type.toString() == transferKey("none")) return AnnotationBackgroundStyle::none();
  if (type.toString() == transferKey("solid")) {
    auto color = AnnotationBackgroundColor::fromJson(object.value(transferKey("color")), reader, transferKey("color"));
    if (!color) return std::nullopt;
    return AnnotationBackgroundStyle::solid(std::move(*color));
  }
  if (type.toString() == transferKey("gradient")) {
    auto gradient =
        AnnotationBackgroundGradient::fromJson(object.value(transferKey("gradient")), reader, transferKey("gradient"));
    if (!gradient) return std::nullopt;
    return AnnotationBackgroundStyle::gradient(std::move(*gradient));
  }
  return std::nullopt;
}

QJsonObject portableStyleJson(const AnnotationBackgroundStyle &style) {
  return std::visit(
      Engine::Overloaded{
          [](const AnnotationBackgroundColor &color) {
            return QJsonObject{{transferKey("type"), transferKey("solid")}, {transferKey("color"), color.toJson()}};
          },
          [](const AnnotationBackgroundGradient &gradient) {
            return QJsonObject{{transferKey("type"), transferKey("gradient")},
                               {transferKey("gradient"), gradient.toJson()}};
          },
          [](const Engine::OneOf<AnnotationBackgroundStyle::None, AnnotationCustomWallpaper> auto &) {
            return QJsonObject{{transferKey("type"), transferKey("none")}};
          }},
      style.fill);
}

}  // namespace

Failure presetTransferFailure(AnnotationBackgroundPresetTransferError kind, qint64 version) {
  using E = AnnotationBackgroundPresetTransferError;
  switch (kind) {
    case E::unsupportedVersion:
      return {kind, transferText("This preset uses unsupported format version %1.").arg(version)};
    case E::presetNotFound:
      return {kind, transferText("The selected preset no longer exists.")};
    case E::invalidJSON:
      return {kind, transferText("This is not a valid Glimmora preset file.")};
    case E::invalidFormat:
      return {kind, transferText("This JSON file is not a Glimmora screenshot preset.")};
    case E::emptyFile:
      return {kind, transferText("This preset file does not contain any presets.")};
    case E::tooManyPresets:
      return {kind, transferText("This preset file contains too many presets.")};
    case E::fileTooLarge:
      return {kind, transferText("This preset file is larger than 1 MB.")};
    case E::fileSystem:
      break;
  }
  return {kind, QString()};
}

// MARK: portable look

PortableBackgroundSettings PortableBackgroundSettings::from(const AnnotationBackgroundSettings &settings) {
  PortableBackgroundSettings portable;
  portable.look = settings;
  portable.look.customWallpaper.reset();
  if (std::holds_alternative<AnnotationCustomWallpaper>(portable.look.style.fill)) {
    portable.look.style = AnnotationBackgroundStyle::none();
    portable.didOmitWallpaper = true;
  }
  return portable;
}

AnnotationBackgroundSettings PortableBackgroundSettings::annotationSettings() const {
  AnnotationBackgroundSettings clamped = look.clampedToImportRanges();
  if (auto *gradient = std::get_if<AnnotationBackgroundGradient>(&clamped.style.fill);
      gradient && gradient->colors.isEmpty())
    gradient->colors = {AnnotationBackgroundColor::graphite()};
  if (std::holds_alternative<AnnotationCustomWallpaper>(clamped.style.fill))
    clamped.style = AnnotationBackgroundStyle::none();
  clamped.customWallpaper.reset();
  return clamped.live();
}

QJsonObject PortableBackgroundSettings::toJson() const {
  QJsonObject object = look.toJson();
  object.insert(transferKey("style"), portableStyleJson(look.style));
  object.remove(transferKey("customWallpaperPath"));
  return object;
}

std::optional<PortableBackgroundSettings> PortableBackgroundSettings::fromJson(const QJsonValue &value) {
  if (!value.isObject()) return std::nullopt;
  QJsonObject object = value.toObject();
  const auto style = portableStyle(object.value(transferKey("style")));
  if (!style) return std::nullopt;
  // The rest of the object has the stored look's layout; its fill is read above.
  object.insert(transferKey("style"), AnnotationBackgroundStyle::none().toJson());
  object.remove(transferKey("customWallpaperPath"));
  auto look = AnnotationBackgroundSettings::fromJson(object);
  if (!look) return std::nullopt;
  AnnotationBackgroundSettings settings = std::move(look).value();
  settings.style = *style;
  return PortableBackgroundSettings{std::move(settings), false};
}

// MARK: file

AnnotationBackgroundPresetTransferFile AnnotationBackgroundPresetTransferFile::from(
    const AnnotationBackgroundPreset &preset) {
  const PortableBackgroundSettings settings = PortableBackgroundSettings::from(preset.background.live());
  return {QString::fromLatin1(kFormat), 1, {{preset.name, settings, settings.didOmitWallpaper}}};
}

Result<QByteArray> AnnotationBackgroundPresetTransferFile::encodedData() const {
  QJsonArray entries;
  for (const Preset &preset : presets) {
    QJsonArray omitted;
    if (preset.omittedWallpaper) omitted.append(transferKey("wallpaper"));
    entries.append(QJsonObject{{transferKey("name"), preset.name},
                               {transferKey("settings"), preset.settings.toJson()},
                               {transferKey("omitted"), omitted}});
  }
  const QJsonObject root{
      {transferKey("format"), format}, {transferKey("version"), version}, {transferKey("presets"), entries}};
  return JsonCoding::encode(root, true);
}

Result<AnnotationBackgroundPresetTransferFile> AnnotationBackgroundPresetTransferFile::load(const QString &path) {
  using E = AnnotationBackgroundPresetTransferError;
  // The user's own file, wherever its links lead: refused when it is no document, but never moved.
  const auto data = BoundedFileReader::read(path, kMaximumBytes, BoundedFileReader::Links::followAnywhere);
  if (!data) {
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaximumBytes) return presetTransferFailure(E::fileTooLarge);
    return Failure(E::fileSystem, data.errorMessage());
  }
  return decode(*data);
}

Result<AnnotationBackgroundPresetTransferFile> AnnotationBackgroundPresetTransferFile::decode(const QByteArray &data) {
  const Failure invalid = presetTransferFailure(AnnotationBackgroundPresetTransferError::invalidJSON);
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) return invalid;
  const QJsonObject root = document.object();
  const QJsonValue format = root.value(transferKey("format"));
  const QJsonValue version = root.value(transferKey("version"));
  const QJsonValue entries = root.value(transferKey("presets"));
  if (!format.isString() || !version.isDouble() || !entries.isArray()) return invalid;
  const double versionNumber = version.toDouble();
  if (versionNumber != std::floor(versionNumber) || std::abs(versionNumber) > 9.0e15) return invalid;

  AnnotationBackgroundPresetTransferFile file;
  file.format = format.toString();
  file.version = static_cast<qint64>(versionNumber);
  for (const QJsonValue &entry : entries.toArray()) {
    if (!entry.isObject()) return invalid;
    const QJsonObject object = entry.toObject();
    const QJsonValue name = object.value(transferKey("name"));
    if (!name.isString()) return invalid;
    const auto settings = PortableBackgroundSettings::fromJson(object.value(transferKey("settings")));
    if (!settings) return invalid;
    Preset preset{name.toString(), *settings, false};
    const QJsonValue omitted = object.value(transferKey("omitted"));
    if (!omitted.isUndefined() && !omitted.isNull()) {
      if (!omitted.isArray()) return invalid;
      for (const QJsonValue &omission : omitted.toArray()) {
        if (omission.toString() != transferKey("wallpaper")) return invalid;
        preset.omittedWallpaper = true;
      }
    }
    file.presets.append(std::move(preset));
  }
  return file;
}

Result<QList<AnnotationBackgroundPresetTransferFile::Preset>> AnnotationBackgroundPresetTransferFile::validatedPresets()
    const {
  using E = AnnotationBackgroundPresetTransferError;
  if (format != transferKey(kFormat)) return presetTransferFailure(E::invalidFormat);
  if (version != 1) return presetTransferFailure(E::unsupportedVersion, version);
  if (presets.isEmpty()) return presetTransferFailure(E::emptyFile);
  if (presets.size() > kMaximumPresets) return presetTransferFailure(E::tooManyPresets);
  return presets;
}
