#include "RecordingEditDocument.h"

#include "platform/AtomicFile.h"
#include "platform/BoundedFileReader.h"
#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "recording/CaptureManifest.h"
#include "studio/lanes/StudioLanesLog.h"
#include "studio/lanes/StudioMediaFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <cmath>

namespace {

QString editKey(const char *name) { return QString::fromLatin1(name); }

template <typename Item>
QJsonArray editItemsJson(const std::vector<Item> &items) {
  QJsonArray array;
  for (const Item &item : items) array.append(item.toJson());
  return array;
}

// A lane: absent stays empty; an item that does not decode is left out and
// counted; so are items past the lane limit. A lane that is not an array is
// dropped as a whole.
template <typename Item>
std::optional<std::vector<Item>> readEditLane(const QJsonObject &object, const char *key, int &dropped) {
  if (JsonReader::isAbsent(object, editKey(key))) return std::nullopt;
  const QJsonValue value = object.value(editKey(key));
  if (!value.isArray()) {
    ++dropped;
    return std::vector<Item>{};
  }
  std::vector<Item> items;
  const QJsonArray array = value.toArray();
  for (qsizetype i = 0; i < array.size(); ++i) {
    // Each item is read on its own, so one item's failure never stands for the next.
    JsonReader itemReader;
    auto item = Item::fromJson(array.at(i), itemReader, JsonReader::element(editKey(key), i));
    if (!item || items.size() >= RecordingEditDocument::kMaximumLaneItems) {
      if (!item)
        logWarning(lcStudioLanes, QStringLiteral("Left out an unreadable item at %1").arg(itemReader.failure().message));
      ++dropped;
      continue;
    }
    items.push_back(std::move(*item));
  }
  return items;
}

// A name beside `fileName` that no file has yet, so an earlier copy kept aside is never replaced.
QString unreadableName(const QDir &folder, const QString &fileName) {
  QString base = fileName;
  base.chop(int(qstrlen(".json")));
  const QString stem = base + QStringLiteral(".unreadable-") +
                       QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = stem + QStringLiteral(".json");
  for (int number = 2; folder.exists(name); ++number) name = stem + QStringLiteral("-%1.json").arg(number);
  return name;
}

}  // namespace

QJsonObject RecordingEditDocument::toJson() const {
  QJsonObject object{{editKey("formatVersion"), formatVersion},
                     {editKey("style"), style.toJson()},
                     {editKey("zoomEnabled"), zoomEnabled},
                     {editKey("zoomCues"), editItemsJson(zoomCues)}};
  auto put = [&](const char *key, const auto &field, auto convert) {
    if (field) object.insert(editKey(key), convert(*field));
  };
  auto same = [](const auto &v) { return QJsonValue(v); };
  auto items = [](const auto &v) { return editItemsJson(v); };
  auto placement = [](RecordingKeystrokePlacement p) { return QJsonValue(enumName(p)); };
  put("cameraLayoutCues", cameraLayoutCues, items);
  put("textOverlays", textOverlays, items);
  put("redactions", redactions, items);
  put("imageOverlays", imageOverlays, items);
  put("audioClips", audioClips, items);
  put("clips", clips, items);
  put("trimStart", trimStart, same);
  put("trimEnd", trimEnd, same);
  put("exportSettings", exportSettings, same);
  put("showsClickEffects", showsClickEffects, same);
  put("showsKeystrokes", showsKeystrokes, same);
  put("keystrokePlacement", keystrokePlacement, placement);
  put("showsSpeedBadge", showsSpeedBadge, same);
  put("speedBadgePlacement", speedBadgePlacement, placement);
  put("showsSubtitles", showsSubtitles, same);
  put("subtitleCues", subtitleCues, items);
  put("subtitleWords", subtitleWords, items);
  put("subtitleVerticalPosition", subtitleVerticalPosition, same);
  put("subtitleFontScale", subtitleFontScale, same);
  put("subtitleWordHighlight", subtitleWordHighlight, same);
  put("exportAspect", exportAspect, same);
  put("exportAspectMode", exportAspectMode, same);
  put("videoCropRect", videoCropRect, [](const QRectF &r) { return QJsonValue(JsonCoding::rectValue(r)); });
  put("replacementAudioFileName", replacementAudioFileName, same);
  put("replacementAudioDisplayName", replacementAudioDisplayName, same);
  put("audioExportFormat", audioExportFormat, same);
  put("audioVolume", audioVolume, same);
  return object;
}

namespace {

std::optional<RecordingEditDocument> readEditDocument(const QJsonValue &value, JsonReader &reader, int *droppedItems) {
  const auto object = reader.object(value, {});
  if (!object) return std::nullopt;
  RecordingEditDocument document;
  int dropped = 0;

  if (!JsonReader::isAbsent(*object, editKey("formatVersion"))) {
    const auto version = reader.integer(*object, editKey("formatVersion"), {});
    if (!version) return std::nullopt;
    document.formatVersion = *version;
  }
  const auto styleValue = reader.required(*object, editKey("style"), {});
  if (!styleValue) return std::nullopt;
  const auto style = StoredRecordingStudioStyle::fromJson(*styleValue, reader, editKey("style"));
  if (!style) return std::nullopt;
  document.style = *style;

  auto number = [&](const char *key, std::optional<double> &into) {
    return JsonReader::readOptional(*object, editKey(key), into,
                                    [&] { return reader.number(*object, editKey(key), {}); });
  };
  auto flag = [&](const char *key, std::optional<bool> &into) {
    return JsonReader::readOptional(*object, editKey(key), into,
                                    [&] { return reader.boolean(*object, editKey(key), {}); });
  };
  auto text = [&](const char *key, std::optional<QString> &into) {
    return JsonReader::readOptional(*object, editKey(key), into,
                                    [&] { return reader.string(*object, editKey(key), {}); });
  };
  auto placement = [&](const char *key, std::optional<RecordingKeystrokePlacement> &into) {
    return JsonReader::readOptional(*object, editKey(key), into, [&] {
      return reader.enumeration<RecordingKeystrokePlacement>(*object, editKey(key), {});
    });
  };
  auto rect = [&](const char *key, std::optional<QRectF> &into) {
    return JsonReader::readOptional(*object, editKey(key), into, [&]() -> std::optional<QRectF> {
      if (auto r = JsonCoding::rect(object->value(editKey(key)))) return r;
      reader.fail(JsonDecodeError::typeMismatch, editKey(key),
                  QStringLiteral("Expected a rectangle [[x, y], [width, height]]."));
      return std::nullopt;
    });
  };

  std::optional<bool> zoomEnabled;
  std::optional<QRectF> olderCrop;
  const bool scalarsRead =
      flag("zoomEnabled", zoomEnabled) && number("trimStart", document.trimStart) &&
      number("trimEnd", document.trimEnd) &&
      JsonReader::readOptional(*object, editKey("exportSettings"), document.exportSettings,
                               [&] { return reader.object(*object, editKey("exportSettings"), {}); }) &&
      flag("showsClickEffects", document.showsClickEffects) && flag("showsKeystrokes", document.showsKeystrokes) &&
      placement("keystrokePlacement", document.keystrokePlacement) &&
      flag("showsSpeedBadge", document.showsSpeedBadge) &&
      placement("speedBadgePlacement", document.speedBadgePlacement) &&
      flag("showsSubtitles", document.showsSubtitles) &&
      number("subtitleVerticalPosition", document.subtitleVerticalPosition) &&
      number("subtitleFontScale", document.subtitleFontScale) &&
      flag("subtitleWordHighlight", document.subtitleWordHighlight) && text("exportAspect", document.exportAspect) &&
      text("exportAspectMode", document.exportAspectMode) && rect("videoCropRect", document.videoCropRect) &&
      rect("canvasCropRect", olderCrop) && text("replacementAudioFileName", document.replacementAudioFileName) &&
      text("replacementAudioDisplayName", document.replacementAudioDisplayName) &&
      text("audioExportFormat", document.audioExportFormat) && number("audioVolume", document.audioVolume);
  if (!scalarsRead) return std::nullopt;
  document.zoomEnabled = zoomEnabled.value_or(true);
  if (!document.videoCropRect) document.videoCropRect = olderCrop;

  document.zoomCues = readEditLane<ZoomCue>(*object, "zoomCues", dropped).value_or(std::vector<ZoomCue>{});
  document.cameraLayoutCues = readEditLane<RecordingCameraLayoutCue>(*object, "cameraLayoutCues", dropped);
  document.redactions = readEditLane<RecordingRedaction>(*object, "redactions", dropped);
  document.imageOverlays = readEditLane<RecordingImageOverlay>(*object, "imageOverlays", dropped);
  document.audioClips = readEditLane<RecordingAudioClip>(*object, "audioClips", dropped);
  document.clips = readEditLane<RecordingClipSegment>(*object, "clips", dropped);
  document.subtitleCues = readEditLane<RecordingSubtitleCue>(*object, "subtitleCues", dropped);
  document.subtitleWords = readEditLane<RecordingTranscriptWord>(*object, "subtitleWords", dropped);
  document.textOverlays = readEditLane<RecordingTextOverlay>(*object, "textOverlays", dropped);
  if (droppedItems) *droppedItems = dropped;
  return document;
}

}  // namespace

Result<RecordingEditDocument> RecordingEditDocument::fromJson(const QJsonValue &value, int *droppedItems) {
  JsonReader reader;
  return reader.result(readEditDocument(value, reader, droppedItems));
}

Result<QByteArray> RecordingEditDocument::encode() const { return JsonCoding::encode(toJson()); }

std::vector<ZoomCue> RecordingEditDocument::appliedZoomCues() const {
  std::vector<ZoomCue> cues = zoomCues;
  for (ZoomCue &cue : cues) cue.zoom = std::isfinite(cue.zoom) ? std::clamp(cue.zoom, 1.0, kMaximumZoom) : 1.0;
  return cues;
}

RecordingClipTimeline RecordingEditDocument::appliedClipTimeline(double sourceDuration) const {
  if (clips && !clips->empty()) return RecordingClipTimeline{*clips}.normalized(sourceDuration);
  return RecordingClipTimeline::legacyTrim(trimStart, trimEnd, sourceDuration);
}

RecordingKeystrokePlacement RecordingEditDocument::appliedKeystrokePlacement() const {
  return keystrokePlacement.value_or(RecordingKeystrokePlacement::bottomCenter);
}

RecordingKeystrokePlacement RecordingEditDocument::appliedSpeedBadgePlacement() const {
  return speedBadgePlacement.value_or(RecordingKeystrokePlacement::topRight);
}

RecordingStudioStyle RecordingEditDocument::appliedStyle(const QString &projectFolder) const {
  RecordingStudioStyle applied = style.value();
  const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&applied.background.fill);
  if (!wallpaper || !wallpaper->url.isLocalFile()) return applied;
  const QFileInfo stored(wallpaper->url.toLocalFile());
  const QDir media(stored.absolutePath());
  if (media.dirName() != QLatin1String("media") || !QFileInfo(media.absolutePath()).path().endsWith(QLatin1String(".glimmora-rec")))
    return applied;
  // A picture picked from another project's media folder is not in this one: it stays where it lies.
  const auto own = StudioMediaFiles::resolve(QDir(projectFolder).filePath(QStringLiteral("media")), stored.fileName());
  if (own && QFileInfo(*own).isFile())
    applied.background = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(*own)});
  return applied;
}

SubtitleBarStyle RecordingEditDocument::appliedSubtitleBarStyle() const {
  SubtitleBarStyle bar;
  auto finite = [](std::optional<double> v, double fallback) { return v && std::isfinite(*v) ? *v : fallback; };
  bar.verticalPosition = std::clamp(finite(subtitleVerticalPosition, 0.92), 0.1, 0.95);
  bar.fontScale = std::clamp(finite(subtitleFontScale, 1.0), 0.6, 1.8);
  bar.highlightsSpokenWord = subtitleWordHighlight.value_or(false);
  return bar;
}

namespace {
// A caption or overlay text longer than a screen can show is cut, not taken over whole.
constexpr qsizetype kLongestCaption = 500;

void cutCaption(QString &text) {
  if (text.size() <= kLongestCaption) return;
  // Never between the two halves of a character outside the basic plane.
  text.truncate(text.at(kLongestCaption - 1).isHighSurrogate() ? kLongestCaption - 1 : kLongestCaption);
}
}  // namespace

std::vector<RecordingTextOverlay> RecordingEditDocument::appliedTextOverlays() const {
  std::vector<RecordingTextOverlay> overlays = textOverlays.value_or(std::vector<RecordingTextOverlay>{});
  for (RecordingTextOverlay &overlay : overlays) {
    cutCaption(overlay.text);
    overlay.fontSize = std::isfinite(overlay.fontSize) ? std::clamp(overlay.fontSize, 0.005, 1.0) : 0.08;
  }
  return overlays;
}

std::vector<RecordingSubtitleCue> RecordingEditDocument::appliedSubtitleCues() const {
  std::vector<RecordingSubtitleCue> cues = subtitleCues.value_or(std::vector<RecordingSubtitleCue>{});
  for (RecordingSubtitleCue &cue : cues) cutCaption(cue.text);
  return cues;
}

RecordingExportAspect RecordingEditDocument::appliedExportAspect() const {
  if (!exportAspect) return RecordingExportAspect::original;
  return enumFromName<RecordingExportAspect>(*exportAspect).value_or(RecordingExportAspect::original);
}

std::optional<QString> RecordingEditDocument::appliedReplacementAudioPath(const QString &projectFolder) const {
  if (!replacementAudioFileName) return std::nullopt;
  const auto path = StudioMediaFiles::resolve(projectFolder, *replacementAudioFileName);
  if (!path || !QFileInfo(*path).isFile()) return std::nullopt;
  return path;
}

double RecordingEditDocument::appliedAudioVolume() const {
  if (!audioVolume || !std::isfinite(*audioVolume)) return 1;
  return std::clamp(*audioVolume, 0.0, 2.0);
}

namespace RecordingEditDocumentFiles {

namespace {

enum class EditFileState { missing, unreadable, readable };

struct EditFileRead {
  EditFileState state = EditFileState::missing;
  std::optional<RecordingEditDocument> document;
  int dropped = 0;
};

EditFileRead readEditFile(const QString &path) {
  EditFileRead result;
  // A file that is no document counts as unreadable: the Studio keeps it aside itself and says so.
  const auto bytes = BoundedFileReader::read(path, CaptureManifest::maximumDocumentBytes(path));
  if (!bytes && bytes.error().kind<BoundedFileReader::Error>() == BoundedFileReader::Error::missing) return result;
  result.state = EditFileState::unreadable;
  if (!bytes) return result;
  QJsonParseError parseError;
  const QJsonDocument json = QJsonDocument::fromJson(*bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError) return result;
  // A JSON value that is no object reads as an empty one, which lacks the style.
  auto decoded = RecordingEditDocument::fromJson(json.object(), &result.dropped);
  if (!decoded) {
    logWarning(lcStudioLanes, QStringLiteral("%1 does not decode: %2").arg(path, decoded.errorMessage()));
    return result;
  }
  result.document = std::move(decoded).value();
  result.state = EditFileState::readable;
  return result;
}

}  // namespace

std::optional<RecordingEditDocument> read(const QString &path) { return readEditFile(path).document; }

QString Opened::notice() const {
  if (!keptAside.isEmpty())
    return QCoreApplication::translate("Studio",
                                       "Part of this recording\u2019s edit could not be read. It opens with what could "
                                       "be read, and the damaged file was kept in the project folder as \u201c%1\u201d.")
        .arg(QFileInfo(keptAside.constLast()).fileName());
  if (droppedItems > 0)
    return QCoreApplication::translate("Studio", "Some items of this recording\u2019s edit could not be read and were "
                                                 "left out.");
  return {};
}

Opened open(const QString &projectFolder) {
  const QDir folder(projectFolder);
  Opened opened;
  auto take = [&](const char *name) {
    EditFileRead read = readEditFile(folder.filePath(QString::fromLatin1(name)));
    if (read.state == EditFileState::unreadable) {
      const QString aside = folder.filePath(unreadableName(folder, QString::fromLatin1(name)));
      // The entry itself moves (a link, never what it leads to), and nothing is copied.
      if (std::rename(QFile::encodeName(folder.filePath(QString::fromLatin1(name))).constData(),
                      QFile::encodeName(aside).constData()) == 0)
        opened.keptAside.append(aside);
      else logWarning(lcStudioLanes, QStringLiteral("Could not keep %1 aside").arg(QLatin1String(name)));
    }
    opened.droppedItems += read.dropped;
    return read.document;
  };
  opened.saved = take(kSavedName);
  const auto draft = take(kDraftName);
  opened.current = draft ? draft : opened.saved;
  return opened;
}

Result<void> save(const QString &projectFolder, const RecordingEditDocument &document) {
  const QDir folder(projectFolder);
  const auto bytes = document.encode();
  if (!bytes) return bytes.error();
  if (auto written = AtomicFile::write(folder.filePath(QString::fromLatin1(kSavedName)), *bytes); !written)
    return written;
  QFile::remove(folder.filePath(QString::fromLatin1(kDraftName)));
  return Result<void>::success();
}

Result<void> writeDraft(const QString &projectFolder, const RecordingEditDocument &document) {
  const QDir folder(projectFolder);
  const auto bytes = document.encode();
  if (!bytes) return bytes.error();
  return AtomicFile::write(folder.filePath(QString::fromLatin1(kDraftName)), *bytes);
}

bool hasUnsavedChanges(const QString &projectFolder) {
  const QDir folder(projectFolder);
  const auto draft = read(folder.filePath(QString::fromLatin1(kDraftName)));
  if (!draft) return false;
  const auto saved = read(folder.filePath(QString::fromLatin1(kSavedName)));
  return !saved || *saved != *draft;
}

}  // namespace RecordingEditDocumentFiles

std::optional<Failure> RecordingEditDraftWriter::update(const RecordingEditDocument &current,
                                                        const std::optional<RecordingEditDocument> &lastSaved) {
  const QString draft = QDir(m_projectFolder).filePath(QString::fromLatin1(RecordingEditDocumentFiles::kDraftName));
  if (lastSaved && *lastSaved == current) {
    QFile::remove(draft);
    return std::nullopt;
  }
  const auto written = RecordingEditDocumentFiles::writeDraft(m_projectFolder, current);
  if (written) return std::nullopt;
  logWarning(lcStudioLanes, QStringLiteral("The edit draft could not be written: %1").arg(written.error().message));
  if (m_reportedFailure) return std::nullopt;
  m_reportedFailure = true;
  return written.error();
}
