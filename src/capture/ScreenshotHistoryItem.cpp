#include "ScreenshotHistoryItem.h"

#include "platform/AppPaths.h"
#include "platform/Graphemes.h"
#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "capture/ScreenshotHistoryRecordings.h"

#include <QDir>

#include <limits>

namespace {

const QString kId = QStringLiteral("id");
const QString kCreatedAt = QStringLiteral("createdAt");
const QString kUpdatedAt = QStringLiteral("updatedAt");
const QString kFileName = QStringLiteral("fileName");
const QString kPixelWidth = QStringLiteral("pixelWidth");
const QString kPixelHeight = QStringLiteral("pixelHeight");
const QString kKind = QStringLiteral("kind");
const QString kDuration = QStringLiteral("duration");
const QString kHasEdits = QStringLiteral("hasEdits");
const QString kRecordingSessionPath = QStringLiteral("recordingSessionPath");
const QString kDisplayName = QStringLiteral("displayName");
const QString kSource = QStringLiteral("source");
const QString kCapturedText = QStringLiteral("capturedText");
const QString kPageURL = QStringLiteral("pageURL");

bool isLiveProject(const std::optional<QString> &path, const ScreenshotHistoryRecordings &recordings) {
  return path && recordings.isProject(*path);
}

}  // namespace

QString ScreenshotHistoryItem::shownName() const {
  const QString shown = displayName ? Graphemes::shownName(*displayName) : QString();
  return shown.isEmpty() ? Graphemes::shownName(fileName) : shown;
}

QUrl ScreenshotHistoryItem::url(const QString &historyDirectory, const ScreenshotHistoryRecordings &recordings) const {
  if (isLiveProject(recordingSessionPath, recordings)) return recordings.movieURL(*recordingSessionPath);
  return historyFileURL(historyDirectory);
}

QUrl ScreenshotHistoryItem::editorURL(const QString &historyDirectory, const ScreenshotHistoryRecordings &recordings) const {
  if (isLiveProject(recordingSessionPath, recordings)) return QUrl::fromLocalFile(*recordingSessionPath);
  return historyFileURL(historyDirectory);
}

QUrl ScreenshotHistoryItem::historyFileURL(const QString &historyDirectory) const {
  return QUrl::fromLocalFile(QDir(historyDirectory).filePath(fileName));
}

QJsonObject ScreenshotHistoryItem::toJson() const {
  QJsonObject object;
  object.insert(kId, JsonCoding::uuidString(id));
  object.insert(kCreatedAt, JsonCoding::referenceSeconds(createdAt));
  object.insert(kUpdatedAt, JsonCoding::referenceSeconds(updatedAt));
  object.insert(kFileName, fileName);
  object.insert(kPixelWidth, pixelWidth);
  object.insert(kPixelHeight, pixelHeight);
  object.insert(kKind, enumName(kind));
  if (duration) object.insert(kDuration, *duration);
  object.insert(kHasEdits, hasEdits);
  if (recordingSessionPath) object.insert(kRecordingSessionPath, *recordingSessionPath);
  if (displayName) object.insert(kDisplayName, *displayName);
  if (source) object.insert(kSource, source->toJson());
  if (capturedText) object.insert(kCapturedText, *capturedText);
  if (pageURL) object.insert(kPageURL, *pageURL);
  return object;
}

std::optional<ScreenshotHistoryItem> ScreenshotHistoryItem::fromJson(const QJsonValue &value) {
  JsonReader reader;
  const auto object = reader.object(value, {});
  if (!object) return std::nullopt;
  const QString path;

  const auto required = [&](const QString &key) { return reader.required(*object, key, path).value_or(QJsonValue()); };
  const auto id = JsonCoding::uuid(required(kId));
  const auto createdAt = JsonCoding::date(required(kCreatedAt));
  const auto updatedAt = JsonCoding::date(required(kUpdatedAt));
  const auto fileName = reader.string(*object, kFileName, path);
  const auto pixelWidth = reader.integer(*object, kPixelWidth, path);
  const auto pixelHeight = reader.integer(*object, kPixelHeight, path);
  if (!id || !createdAt || !updatedAt || !fileName || !pixelWidth || !pixelHeight) return std::nullopt;
  const auto fitsInt = [](qint64 number) {
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
  };
  if (!fitsInt(*pixelWidth) || !fitsInt(*pixelHeight)) return std::nullopt;
  // The name is joined to the History folder and deleted with it: a name that
  // reaches outside that folder is refused.
  if (!AppPaths::isBareFileName(*fileName)) return std::nullopt;

  ScreenshotHistoryItem item;
  item.id = *id;
  item.createdAt = *createdAt;
  item.updatedAt = *updatedAt;
  item.fileName = *fileName;
  item.pixelWidth = int(*pixelWidth);
  item.pixelHeight = int(*pixelHeight);

  std::optional<PreviewMediaKind> kind;
  std::optional<bool> hasEdits;
  const auto optionalString = [&](const QString &key, std::optional<QString> &into) {
    return JsonReader::readOptional(*object, key, into, [&] { return reader.string(*object, key, path); });
  };
  const bool ok =
      JsonReader::readOptional(*object, kKind, kind,
                               [&] { return reader.enumeration<PreviewMediaKind>(*object, kKind, path); }) &&
      JsonReader::readOptional(*object, kDuration, item.duration,
                               [&] { return reader.number(*object, kDuration, path); }) &&
      JsonReader::readOptional(*object, kHasEdits, hasEdits, [&] { return reader.boolean(*object, kHasEdits, path); }) &&
      optionalString(kRecordingSessionPath, item.recordingSessionPath) &&
      optionalString(kDisplayName, item.displayName) &&
      JsonReader::readOptional(*object, kSource, item.source,
                               [&] { return CaptureSource::fromJson(object->value(kSource)); }) &&
      optionalString(kCapturedText, item.capturedText) && optionalString(kPageURL, item.pageURL);
  if (!ok) return std::nullopt;
  item.kind = kind.value_or(PreviewMediaKind::image);
  item.hasEdits = hasEdits.value_or(false);
  return item;
}
