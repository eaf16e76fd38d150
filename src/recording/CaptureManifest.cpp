#include "CaptureManifest.h"

#include "platform/AtomicFile.h"
#include "platform/BoundedFileReader.h"
#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include <limits>

namespace {

constexpr qint64 kMaximumSmallDocumentBytes = 1 << 20;
constexpr qint64 kMaximumEditDocumentBytes = 32 << 20;
constexpr qint64 kMaximumInputDocumentBytes = 64 << 20;

QJsonObject sourceToJson(const CaptureManifest::Source &source) {
  QJsonObject object{{QStringLiteral("appName"), source.appName}};
  if (source.bundleIdentifier) object.insert(QStringLiteral("bundleIdentifier"), *source.bundleIdentifier);
  if (source.windowTitle) object.insert(QStringLiteral("windowTitle"), *source.windowTitle);
  return object;
}

std::optional<CaptureManifest::Source> sourceFromJson(JsonReader &reader, const QJsonObject &object) {
  const QString path = QStringLiteral("source");
  CaptureManifest::Source source;
  const auto appName = reader.string(object, QStringLiteral("appName"), path);
  if (!appName) return std::nullopt;
  source.appName = *appName;
  if (!JsonReader::readOptional(object, QStringLiteral("bundleIdentifier"), source.bundleIdentifier,
                                [&] { return reader.string(object, QStringLiteral("bundleIdentifier"), path); }))
    return std::nullopt;
  if (!JsonReader::readOptional(object, QStringLiteral("windowTitle"), source.windowTitle,
                                [&] { return reader.string(object, QStringLiteral("windowTitle"), path); }))
    return std::nullopt;
  return source;
}

}  // namespace

QJsonObject CaptureManifest::toJson() const {
  QJsonObject object{
      {QStringLiteral("version"), version},
      {QStringLiteral("createdAt"), dateString(createdAt)},
      {QStringLiteral("duration"), duration},
      {QStringLiteral("pixelWidth"), pixelWidth},
      {QStringLiteral("pixelHeight"), pixelHeight},
      {QStringLiteral("pixelScale"), pixelScale},
      {QStringLiteral("includesSystemAudio"), includesSystemAudio},
      {QStringLiteral("includesMicrophone"), includesMicrophone},
  };
  if (sourceDisplayID) object.insert(QStringLiteral("sourceDisplayID"), qint64(*sourceDisplayID));
  if (cameraLeadIn) object.insert(QStringLiteral("cameraLeadIn"), *cameraLeadIn);
  if (cameraWidth) object.insert(QStringLiteral("cameraWidth"), *cameraWidth);
  if (cameraHeight) object.insert(QStringLiteral("cameraHeight"), *cameraHeight);
  if (pointerSynthesized) object.insert(QStringLiteral("pointerSynthesized"), *pointerSynthesized);
  if (pressEffectsBaked) object.insert(QStringLiteral("pressEffectsBaked"), *pressEffectsBaked);
  if (pressEffectsEnabled) object.insert(QStringLiteral("pressEffectsEnabled"), *pressEffectsEnabled);
  if (source) object.insert(QStringLiteral("source"), sourceToJson(*source));
  return object;
}

std::optional<CaptureManifest> CaptureManifest::fromJson(const QJsonObject &object) {
  JsonReader reader;
  const QString path;
  CaptureManifest manifest;
  const auto version = reader.integer(object, QStringLiteral("version"), path);
  const auto created = reader.required(object, QStringLiteral("createdAt"), path);
  const auto duration = reader.number(object, QStringLiteral("duration"), path);
  const auto width = reader.integer(object, QStringLiteral("pixelWidth"), path);
  const auto height = reader.integer(object, QStringLiteral("pixelHeight"), path);
  const auto scale = reader.number(object, QStringLiteral("pixelScale"), path);
  const auto systemAudio = reader.boolean(object, QStringLiteral("includesSystemAudio"), path);
  const auto microphone = reader.boolean(object, QStringLiteral("includesMicrophone"), path);
  if (!version || !created || !duration || !width || !height || !scale || !systemAudio || !microphone) return std::nullopt;
  const auto createdAt = date(*created);
  if (!createdAt) return std::nullopt;
  manifest.version = *version;
  manifest.createdAt = *createdAt;
  manifest.duration = *duration;
  manifest.pixelWidth = *width;
  manifest.pixelHeight = *height;
  manifest.pixelScale = *scale;
  manifest.includesSystemAudio = *systemAudio;
  manifest.includesMicrophone = *microphone;

  const QString displayKey = QStringLiteral("sourceDisplayID");
  if (!JsonReader::isAbsent(object, displayKey)) {
    const auto display = reader.integer(object, displayKey, path);
    if (!display || *display < 0 || *display > qint64(std::numeric_limits<quint32>::max())) return std::nullopt;
    manifest.sourceDisplayID = quint32(*display);
  }
  const auto optionalNumber = [&](const QString &key, std::optional<double> &into) {
    return JsonReader::readOptional(object, key, into, [&] { return reader.number(object, key, path); });
  };
  const auto optionalInteger = [&](const QString &key, std::optional<qint64> &into) {
    return JsonReader::readOptional(object, key, into, [&] { return reader.integer(object, key, path); });
  };
  const auto optionalBoolean = [&](const QString &key, std::optional<bool> &into) {
    return JsonReader::readOptional(object, key, into, [&] { return reader.boolean(object, key, path); });
  };
  if (!optionalNumber(QStringLiteral("cameraLeadIn"), manifest.cameraLeadIn) ||
      !optionalInteger(QStringLiteral("cameraWidth"), manifest.cameraWidth) ||
      !optionalInteger(QStringLiteral("cameraHeight"), manifest.cameraHeight) ||
      !optionalBoolean(QStringLiteral("pointerSynthesized"), manifest.pointerSynthesized) ||
      !optionalBoolean(QStringLiteral("pressEffectsBaked"), manifest.pressEffectsBaked) ||
      !optionalBoolean(QStringLiteral("pressEffectsEnabled"), manifest.pressEffectsEnabled))
    return std::nullopt;
  const QString sourceKey = QStringLiteral("source");
  if (!JsonReader::isAbsent(object, sourceKey)) {
    const auto sourceObject = reader.object(object, sourceKey, path);
    if (!sourceObject) return std::nullopt;
    manifest.source = sourceFromJson(reader, *sourceObject);
    if (!manifest.source) return std::nullopt;
  }
  return manifest;
}

Result<QByteArray> CaptureManifest::encode() const { return encodeDocument(toJson()); }

std::optional<CaptureManifest> CaptureManifest::decode(const QByteArray &json) {
  const auto object = decodeDocument(json);
  if (!object) return std::nullopt;
  return fromJson(*object);
}

std::optional<CaptureManifest> CaptureManifest::read(const QString &path) {
  const auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  return decode(*bytes);
}

Result<QByteArray> CaptureManifest::encodeDocument(const QJsonObject &document) {
  // QJsonObject keeps its keys sorted, so the compact form is the sorted one.
  return JsonCoding::encode(document, false);
}

std::optional<QJsonObject> CaptureManifest::decodeDocument(const QByteArray &json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

QString CaptureManifest::dateString(const QDateTime &date) {
  return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> CaptureManifest::date(const QJsonValue &value) {
  if (!value.isString()) return std::nullopt;
  static const QRegularExpression form(
      QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
  const QString text = value.toString();
  if (!form.match(text).hasMatch()) return std::nullopt;
  const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
  if (!parsed.isValid()) return std::nullopt;
  return parsed.toUTC();
}

Result<void> CaptureManifest::writeDocument(const QString &path, const QJsonObject &document) {
  const auto bytes = encodeDocument(document);
  if (!bytes) return bytes.error();
  return AtomicFile::write(path, *bytes);
}

qint64 CaptureManifest::maximumDocumentBytes(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  // A manifest or the project's metadata is a few hundred bytes; the recorded
  // input grows with the recording's length, an edit with its cues.
  if (name == QLatin1String("capture.json") || name == QLatin1String("project.json")) return kMaximumSmallDocumentBytes;
  if (name == QLatin1String("input.json")) return kMaximumInputDocumentBytes;
  return kMaximumEditDocumentBytes;
}

std::optional<QByteArray> CaptureManifest::readFile(const QString &path) {
  auto bytes = BoundedFileReader::readDocument(path, maximumDocumentBytes(path));
  if (!bytes) return std::nullopt;
  return std::move(bytes).value();
}
