#include "ScreenshotHistoryItem.h"

#include "platform/AppPaths.h"
#include "platform/JsonCoding.h"
#include "recording/RecordingSession.h"

#include <QDir>

#include <cmath>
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

bool isMissing(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }

std::optional<int> recordInteger(const QJsonValue &value) {
  const auto number = JsonCoding::finiteNumber(value);
  if (!number || std::trunc(*number) != *number) return std::nullopt;
  if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) return std::nullopt;
  return int(*number);
}

// An optional member: absent or null gives an empty optional inside `ok` = true;
// a present value of the wrong type sets `ok` to false.
template <typename T, typename Read>
std::optional<T> optionalMember(const QJsonObject &object, const QString &key, bool &ok, Read read) {
  const QJsonValue value = object.value(key);
  if (isMissing(value)) return std::nullopt;
  std::optional<T> result = read(value);
  if (!result) ok = false;
  return result;
}

std::optional<QString> string(const QJsonValue &value) {
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

std::optional<RecordingSession> liveSession(const std::optional<QString> &path) {
  if (!path) return std::nullopt;
  RecordingSession session{QUrl::fromLocalFile(*path)};
  if (!RecordingSession::isSessionDirectory(session.directoryURL)) return std::nullopt;
  return session;
}

}  // namespace

QUrl ScreenshotHistoryItem::url(const QString &historyDirectory) const {
  if (const auto session = liveSession(recordingSessionPath))
    return session->existingFinalURL().value_or(session->screenURL());
  return QUrl::fromLocalFile(QDir(historyDirectory).filePath(fileName));
}

QUrl ScreenshotHistoryItem::editorURL(const QString &historyDirectory) const {
  if (const auto session = liveSession(recordingSessionPath)) return session->directoryURL;
  return url(historyDirectory);
}

QJsonObject ScreenshotHistoryItem::toJson() const {
  QJsonObject object;
  object.insert(kId, JsonCoding::uuidString(id));
  object.insert(kCreatedAt, JsonCoding::referenceSeconds(createdAt));
  object.insert(kUpdatedAt, JsonCoding::referenceSeconds(updatedAt));
  object.insert(kFileName, fileName);
  object.insert(kPixelWidth, pixelWidth);
  object.insert(kPixelHeight, pixelHeight);
  object.insert(kKind, rawValue(kind));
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
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();

  const auto id = JsonCoding::uuid(object.value(kId));
  const auto createdAt = JsonCoding::date(object.value(kCreatedAt));
  const auto updatedAt = JsonCoding::date(object.value(kUpdatedAt));
  const auto fileName = string(object.value(kFileName));
  const auto pixelWidth = recordInteger(object.value(kPixelWidth));
  const auto pixelHeight = recordInteger(object.value(kPixelHeight));
  if (!id || !createdAt || !updatedAt || !fileName || !pixelWidth || !pixelHeight) return std::nullopt;
  // The name is joined to the History folder and deleted with it: a name that
  // reaches outside that folder is refused.
  if (!AppPaths::isBareFileName(*fileName)) return std::nullopt;

  ScreenshotHistoryItem item;
  item.id = *id;
  item.createdAt = *createdAt;
  item.updatedAt = *updatedAt;
  item.fileName = *fileName;
  item.pixelWidth = *pixelWidth;
  item.pixelHeight = *pixelHeight;

  bool ok = true;
  item.kind = optionalMember<PreviewMediaKind>(object, kKind, ok, [](const QJsonValue &v) {
                return v.isString() ? previewMediaKindFromRaw(v.toString()) : std::nullopt;
              }).value_or(PreviewMediaKind::image);
  item.duration = optionalMember<double>(object, kDuration, ok, JsonCoding::finiteNumber);
  item.hasEdits = optionalMember<bool>(object, kHasEdits, ok, [](const QJsonValue &v) {
                    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
                  }).value_or(false);
  item.recordingSessionPath = optionalMember<QString>(object, kRecordingSessionPath, ok, string);
  item.displayName = optionalMember<QString>(object, kDisplayName, ok, string);
  item.source = optionalMember<CaptureSource>(object, kSource, ok, CaptureSource::fromJson);
  item.capturedText = optionalMember<QString>(object, kCapturedText, ok, string);
  item.pageURL = optionalMember<QString>(object, kPageURL, ok, string);
  if (!ok) return std::nullopt;
  return item;
}
