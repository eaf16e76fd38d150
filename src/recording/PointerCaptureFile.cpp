#include "PointerCaptureFile.h"

#include "platform/JsonReader.h"
#include "recording/CaptureManifest.h"

#include <QJsonArray>

namespace {

QJsonObject travelToJson(const PointerTravelSample &sample) {
  QJsonObject object{{QStringLiteral("time"), sample.time},
                     {QStringLiteral("x"), sample.x},
                     {QStringLiteral("y"), sample.y},
                     {QStringLiteral("kind"), enumName(sample.kind)}};
  if (sample.artworkID) object.insert(QStringLiteral("artworkID"), *sample.artworkID);
  return object;
}

QJsonObject pressToJson(const PointerPressEvent &press) {
  QJsonObject object{{QStringLiteral("time"), press.time},
                     {QStringLiteral("x"), press.x},
                     {QStringLiteral("y"), press.y},
                     {QStringLiteral("button"), press.button},
                     {QStringLiteral("phase"), enumName(press.phase)}};
  if (press.artworkID) object.insert(QStringLiteral("artworkID"), *press.artworkID);
  return object;
}

QJsonObject keystrokeToJson(const RecordingKeystrokeEvent &keystroke) {
  return {{QStringLiteral("time"), keystroke.time},
          {QStringLiteral("modifiers"), QJsonArray::fromStringList(keystroke.modifiers)},
          {QStringLiteral("key"), keystroke.key}};
}

QJsonObject artworkToJson(const PointerArtwork &artwork) {
  return {{QStringLiteral("artworkID"), artwork.artworkID},
          {QStringLiteral("imageData"), QString::fromLatin1(artwork.imageData.toBase64())},
          {QStringLiteral("anchorPoint"),
           QJsonObject{{QStringLiteral("x"), artwork.anchorPoint.x}, {QStringLiteral("y"), artwork.anchorPoint.y}}},
          {QStringLiteral("referenceSize"), QJsonObject{{QStringLiteral("width"), artwork.referenceSize.width},
                                                         {QStringLiteral("height"), artwork.referenceSize.height}}}};
}

std::optional<QString> optionalArtworkID(JsonReader &reader, const QJsonObject &object, const QString &path, bool *ok) {
  std::optional<QString> id;
  *ok = JsonReader::readOptional(object, QStringLiteral("artworkID"), id,
                                 [&] { return reader.string(object, QStringLiteral("artworkID"), path); });
  return id;
}

std::optional<PointerTravelSample> travelFromJson(JsonReader &reader, const QJsonValue &value, const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  PointerTravelSample sample;
  if (!reader.readNumbers(*object, path, {{"time", &sample.time}, {"x", &sample.x}, {"y", &sample.y}})) return std::nullopt;
  if (!JsonReader::isAbsent(*object, QStringLiteral("kind"))) {
    const auto kind = reader.enumeration<PointerTravelSample::PointerTravelKind>(*object, QStringLiteral("kind"), path);
    if (!kind) return std::nullopt;
    sample.kind = *kind;
  }
  bool ok = false;
  sample.artworkID = optionalArtworkID(reader, *object, path, &ok);
  if (!ok) return std::nullopt;
  return sample;
}

std::optional<PointerPressEvent> pressFromJson(JsonReader &reader, const QJsonValue &value, const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  PointerPressEvent press;
  if (!reader.readNumbers(*object, path, {{"time", &press.time}, {"x", &press.x}, {"y", &press.y}})) return std::nullopt;
  const auto button = reader.integer(*object, QStringLiteral("button"), path);
  const auto phase = reader.enumeration<PointerPressEvent::PressPhase>(*object, QStringLiteral("phase"), path);
  if (!button || !phase) return std::nullopt;
  press.button = *button;
  press.phase = *phase;
  bool ok = false;
  press.artworkID = optionalArtworkID(reader, *object, path, &ok);
  if (!ok) return std::nullopt;
  return press;
}

std::optional<RecordingKeystrokeEvent> keystrokeFromJson(JsonReader &reader, const QJsonValue &value,
                                                         const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  RecordingKeystrokeEvent keystroke;
  const auto time = reader.number(*object, QStringLiteral("time"), path);
  const auto modifiers = reader.array(*object, QStringLiteral("modifiers"), path);
  const auto key = reader.string(*object, QStringLiteral("key"), path);
  if (!time || !modifiers || !key) return std::nullopt;
  for (const QJsonValue &modifier : *modifiers) {
    if (!modifier.isString()) return std::nullopt;
    keystroke.modifiers.append(modifier.toString());
  }
  keystroke.time = *time;
  keystroke.key = *key;
  return keystroke;
}

std::optional<PointerArtwork> artworkFromJson(JsonReader &reader, const QJsonValue &value, const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  PointerArtwork artwork;
  const auto id = reader.string(*object, QStringLiteral("artworkID"), path);
  const auto data = reader.string(*object, QStringLiteral("imageData"), path);
  const auto anchor = reader.object(*object, QStringLiteral("anchorPoint"), path);
  const auto size = reader.object(*object, QStringLiteral("referenceSize"), path);
  if (!id || !data || !anchor || !size) return std::nullopt;
  const auto decoded = QByteArray::fromBase64Encoding(data->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  artwork.artworkID = *id;
  artwork.imageData = *decoded;
  if (!reader.readNumbers(*anchor, path, {{"x", &artwork.anchorPoint.x}, {"y", &artwork.anchorPoint.y}}) ||
      !reader.readNumbers(*size, path,
                          {{"width", &artwork.referenceSize.width}, {"height", &artwork.referenceSize.height}}))
    return std::nullopt;
  return artwork;
}

// A missing or null list is empty; anything but an array, or one bad element, fails.
template <typename T, typename Read>
bool readList(JsonReader &reader, const QJsonObject &object, const QString &key, QList<T> &into, Read read) {
  if (JsonReader::isAbsent(object, key)) return true;
  const auto array = reader.array(object, key, QString());
  if (!array) return false;
  for (qsizetype i = 0; i < array->size(); ++i) {
    auto element = read(reader, array->at(i), JsonReader::element(key, i));
    if (!element) return false;
    into.append(std::move(*element));
  }
  return true;
}

}  // namespace

QJsonObject PointerCaptureFile::toJson() const {
  QJsonArray travelArray, pressArray, keystrokeArray, artworkArray;
  for (const auto &sample : travel) travelArray.append(travelToJson(sample));
  for (const auto &press : presses) pressArray.append(pressToJson(press));
  for (const auto &keystroke : keystrokes) keystrokeArray.append(keystrokeToJson(keystroke));
  for (const auto &entry : artwork) artworkArray.append(artworkToJson(entry));
  return {{QStringLiteral("formatVersion"), formatVersion}, {QStringLiteral("travel"), travelArray},
          {QStringLiteral("presses"), pressArray},          {QStringLiteral("keystrokes"), keystrokeArray},
          {QStringLiteral("artwork"), artworkArray},        {QStringLiteral("isSanitized"), isSanitized}};
}

std::optional<PointerCaptureFile> PointerCaptureFile::fromJson(const QJsonObject &object) {
  JsonReader reader;
  PointerCaptureFile file;
  if (!JsonReader::isAbsent(object, QStringLiteral("formatVersion"))) {
    const auto version = reader.integer(object, QStringLiteral("formatVersion"), QString());
    if (!version) return std::nullopt;
    file.formatVersion = *version;
  }
  if (!readList(reader, object, QStringLiteral("travel"), file.travel, travelFromJson) ||
      !readList(reader, object, QStringLiteral("presses"), file.presses, pressFromJson) ||
      !readList(reader, object, QStringLiteral("keystrokes"), file.keystrokes, keystrokeFromJson) ||
      !readList(reader, object, QStringLiteral("artwork"), file.artwork, artworkFromJson))
    return std::nullopt;
  if (!JsonReader::isAbsent(object, QStringLiteral("isSanitized"))) {
    const auto sanitized = reader.boolean(object, QStringLiteral("isSanitized"), QString());
    if (!sanitized) return std::nullopt;
    file.isSanitized = *sanitized;
  }
  return file;
}

Result<QByteArray> PointerCaptureFile::encode() const { return CaptureManifest::encodeDocument(toJson()); }

std::optional<PointerCaptureFile> PointerCaptureFile::decode(const QByteArray &json) {
  const auto object = CaptureManifest::decodeDocument(json);
  if (!object) return std::nullopt;
  return fromJson(*object);
}

std::optional<PointerCaptureFile> PointerCaptureFile::read(const QString &path) {
  const auto bytes = CaptureManifest::readFile(path);
  if (!bytes) return std::nullopt;
  return decode(*bytes);
}
