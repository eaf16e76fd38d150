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
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
std::optional<std::vector<Item>> readEditLane(const QJsonObject &object, const char *key,
                                              RecordingEditOmissions &omissions) {
  if (JsonReader::isAbsent(object, editKey(key))) return std::nullopt;
  const QJsonValue value = object.value(editKey(key));
  if (!value.isArray()) {
    ++omissions.unreadableItems;
    return std::vector<Item>{};
  }
  std::vector<Item> items;
  const QJsonArray array = value.toArray();
  int beyondLimit = 0;
  for (qsizetype i = 0; i < array.size(); ++i) {
    // Past the limit nothing is decoded: it is only counted.
    if (items.size() >= RecordingEditDocument::kMaximumLaneItems) {
      beyondLimit = int(array.size() - i);
      break;
    }
    // Each item is read on its own, so one item's failure never stands for the next.
    JsonReader itemReader;
    auto item = Item::fromJson(array.at(i), itemReader, JsonReader::element(editKey(key), i));
    if (!item) {
      logWarning(lcStudioLanes, QStringLiteral("Left out an unreadable item at %1").arg(itemReader.failure().message));
      ++omissions.unreadableItems;
      continue;
    }
    items.push_back(std::move(*item));
  }
  if (beyondLimit > 0) omissions.beyondLimit.emplace_back(editKey(key), beyondLimit);
  return items;
}

// Every key this version reads, the older "canvasCropRect" among them.
constexpr const char *kKnownEditKeys[] = {
    "formatVersion", "style", "zoomEnabled", "zoomCues", "cameraLayoutCues", "textOverlays", "redactions",
    "imageOverlays", "audioClips", "clips", "trimStart", "trimEnd", "exportSettings", "showsClickEffects",
    "showsKeystrokes", "keystrokePlacement", "showsSpeedBadge", "speedBadgePlacement", "showsSubtitles",
    "subtitleCues", "subtitleWords", "subtitleVerticalPosition", "subtitleFontScale", "subtitleWordHighlight",
    "exportAspect", "exportAspectMode", "videoCropRect", "canvasCropRect", "replacementAudioFileName",
    "replacementAudioDisplayName", "audioExportFormat", "audioVolume"};

bool isKnownEditKey(const QString &key) {
  return std::any_of(std::begin(kKnownEditKeys), std::end(kKnownEditKeys),
                     [&](const char *known) { return key == QLatin1String(known); });
}

// Names of unknown keys told to the user; the rest are only counted.
constexpr qsizetype kNamedUnknownKeys = 8;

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

std::optional<RecordingEditDocument> readEditDocument(const QJsonValue &value, JsonReader &reader,
                                                      RecordingEditOmissions &dropped) {
  const auto object = reader.object(value, {});
  if (!object) return std::nullopt;
  RecordingEditDocument document;
  for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
    if (isKnownEditKey(it.key())) continue;
    ++dropped.unknownKeyCount;
    if (dropped.unknownKeys.size() < kNamedUnknownKeys) dropped.unknownKeys.append(it.key());
  }

  if (!JsonReader::isAbsent(*object, editKey("formatVersion"))) {
    const auto version = reader.integer(*object, editKey("formatVersion"), {});
    if (!version) return std::nullopt;
    document.formatVersion = *version;
  }
  const auto styleValue = reader.required(*object, editKey("style"), {});
  if (!styleValue) return std::nullopt;
  const auto style = RecordingStudioStyle::fromJson(*styleValue, reader, editKey("style"));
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
  dropped.isNewerFormat = document.formatVersion > RecordingEditDocument::kCurrentFormatVersion;
  return document;
}

}  // namespace

Result<RecordingEditDocument> RecordingEditDocument::fromJson(const QJsonValue &value, int *droppedItems) {
  RecordingEditOmissions omissions;
  auto document = fromJson(value, &omissions);
  if (droppedItems) *droppedItems = omissions.itemCount();
  return document;
}

Result<RecordingEditDocument> RecordingEditDocument::fromJson(const QJsonValue &value, RecordingEditOmissions *omissions) {
  JsonReader reader;
  RecordingEditOmissions found;
  auto document = reader.result(readEditDocument(value, reader, found));
  if (omissions) *omissions = document ? std::move(found) : RecordingEditOmissions{};
  return document;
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

RecordingStudioStyle RecordingEditDocument::plainStyle() {
  RecordingStudioStyle style;
  style.background = AnnotationBackgroundStyle::none();
  style.padding = 0;
  style.cornerRadius = 0;
  style.shadow = 0;
  style.camera.layout = RecordingCameraLayout::migrated({0.85, 0.85}, 0.26, 0.25);
  return style;
}

RecordingStudioStyle RecordingEditDocument::appliedStyle(const QString &projectFolder) const {
  RecordingStudioStyle applied = style;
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

namespace {

QString studioText(const char *text) { return QCoreApplication::translate("Studio", text); }

// What a lane's items are called where the user is told of them.
QString laneItems(const QString &key, int count) {
  struct LaneWords {
    const char *key;
    const char *one;
    const char *many;
  };
  static const LaneWords words[] = {
      {"zoomCues", QT_TRANSLATE_NOOP("Studio", "zoom cue"), QT_TRANSLATE_NOOP("Studio", "zoom cues")},
      {"cameraLayoutCues", QT_TRANSLATE_NOOP("Studio", "camera layout"), QT_TRANSLATE_NOOP("Studio", "camera layouts")},
      {"redactions", QT_TRANSLATE_NOOP("Studio", "redaction"), QT_TRANSLATE_NOOP("Studio", "redactions")},
      {"imageOverlays", QT_TRANSLATE_NOOP("Studio", "image"), QT_TRANSLATE_NOOP("Studio", "images")},
      {"audioClips", QT_TRANSLATE_NOOP("Studio", "audio clip"), QT_TRANSLATE_NOOP("Studio", "audio clips")},
      {"clips", QT_TRANSLATE_NOOP("Studio", "clip"), QT_TRANSLATE_NOOP("Studio", "clips")},
      {"subtitleCues", QT_TRANSLATE_NOOP("Studio", "subtitle"), QT_TRANSLATE_NOOP("Studio", "subtitles")},
      {"subtitleWords", QT_TRANSLATE_NOOP("Studio", "transcript word"), QT_TRANSLATE_NOOP("Studio", "transcript words")},
      {"textOverlays", QT_TRANSLATE_NOOP("Studio", "text"), QT_TRANSLATE_NOOP("Studio", "texts")},
  };
  const QString number = QLocale().toString(count);
  for (const LaneWords &lane : words)
    if (key == QLatin1String(lane.key)) return number + QLatin1Char(' ') + studioText(count == 1 ? lane.one : lane.many);
  return number + QLatin1Char(' ') + studioText(count == 1 ? "item" : "items");
}

// "a", "a and b", "a, b and c".
QString spokenList(const QStringList &parts) {
  if (parts.size() <= 1) return parts.value(0);
  return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + studioText(" and ") + parts.last();
}

// A name read from the document, as short plain text.
QString quotedName(const QString &name) {
  QString shown = name.left(40).simplified();
  if (name.size() > 40) shown += QChar(0x2026);
  return QStringLiteral("\u201c%1\u201d").arg(shown);
}

}  // namespace

bool RecordingEditOmissions::isEmpty() const {
  return beyondLimit.empty() && unreadableItems == 0 && unknownKeyCount == 0 && !isNewerFormat;
}

int RecordingEditOmissions::itemCount() const {
  int count = unreadableItems;
  for (const auto &lane : beyondLimit) count += lane.second;
  return count;
}

int RecordingEditOmissions::beyondLimitIn(const QString &key) const {
  for (const auto &lane : beyondLimit)
    if (lane.first == key) return lane.second;
  return 0;
}

QString RecordingEditOmissions::description() const {
  QStringList sentences;
  if (!beyondLimit.empty()) {
    QStringList lanes;
    for (const auto &[key, count] : beyondLimit) lanes << laneItems(key, count);
    sentences << studioText("I left out %1: a lane holds at most %2.")
                     .arg(spokenList(lanes), QLocale().toString(qint64(RecordingEditDocument::kMaximumLaneItems)));
  }
  if (unreadableItems == 1) sentences << studioText("I left out an item I couldn\u2019t read.");
  if (unreadableItems > 1)
    sentences << studioText("I left out %1 items I couldn\u2019t read.").arg(QLocale().toString(unreadableItems));
  if (unknownKeyCount > 0) {
    QStringList names;
    for (const QString &key : unknownKeys) names << quotedName(key);
    if (unknownKeyCount > names.size())
      names << studioText("%1 more").arg(QLocale().toString(unknownKeyCount - int(names.size())));
    sentences << studioText("I left out what a newer version of Glimmora added: %1.").arg(spokenList(names));
  } else if (isNewerFormat) {
    sentences << studioText("A newer version of Glimmora wrote this edit; I may have left out what it added.");
  }
  return sentences.join(QLatin1Char(' '));
}

namespace RecordingEditDocumentFiles {

namespace {

enum class EditFileState { missing, unreadable, readable };

struct EditFileRead {
  EditFileState state = EditFileState::missing;
  std::optional<RecordingEditDocument> document;
  // The file as it was read, and what the document left out of it.
  QByteArray bytes;
  RecordingEditOmissions omissions;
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
  auto decoded = RecordingEditDocument::fromJson(json.object(), &result.omissions);
  if (!decoded) {
    logWarning(lcStudioLanes, QStringLiteral("%1 does not decode: %2").arg(path, decoded.errorMessage()));
    return result;
  }
  result.document = std::move(decoded).value();
  result.state = EditFileState::readable;
  if (!result.omissions.isEmpty()) result.bytes = *bytes;
  return result;
}

bool sameBytes(const QString &path, const QByteArray &bytes) {
  const auto stored = BoundedFileReader::read(path, bytes.size() + 1);
  return stored && *stored == bytes;
}

// Writes `bytes` into a new file `path`, created exclusively; false when it exists or any step fails.
bool writeNewFile(const QByteArray &path, const QByteArray &bytes, bool &taken) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  taken = fd < 0 && errno == EEXIST;
  if (fd < 0) return false;
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  const bool whole = written == bytes.size() && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !whole) {
    ::unlink(path.constData());
    return false;
  }
  return true;
}

// Keeps a copy of the document at `path`, read as `bytes`, beside it as
// "<path>.recovery", or "<path>.recovery-2" and on: a copy, not a second name,
// so that nothing that writes the document in place reaches what was kept.
// Never replaces an entry; a document kept before with the same bytes is not
// kept again. The path it is kept under, or empty.
QString keepOriginal(const QString &path, const QByteArray &bytes) {
  for (int n = 1; n < 1000; ++n) {
    const QString target = path + (n == 1 ? QStringLiteral(".recovery") : QStringLiteral(".recovery-%1").arg(n));
    const QByteArray name = QFile::encodeName(target);
    struct stat existing {};
    if (::lstat(name.constData(), &existing) == 0) {
      if (S_ISREG(existing.st_mode) && existing.st_size == bytes.size() && sameBytes(target, bytes)) return target;
      continue;
    }
    bool taken = false;
    if (writeNewFile(name, bytes, taken)) return target;
    if (!taken) return {};
  }
  return {};
}

}  // namespace

std::optional<RecordingEditDocument> read(const QString &path) { return readEditFile(path).document; }

QString Opened::notice() const {
  QStringList sentences;
  if (!keptAside.isEmpty())
    sentences << QCoreApplication::translate("Studio",
                                             "I couldn\u2019t read part of this recording\u2019s edit, so it opens "
                                             "with what I could read. I kept the damaged file in the project folder "
                                             "as \u201c%1\u201d.")
                     .arg(QFileInfo(keptAside.constLast()).fileName());
  if (const QString leftOut = omissions.description(); !leftOut.isEmpty())
    sentences << leftOut;
  else if (droppedItems > 0)
    sentences << QCoreApplication::translate("Studio", "I left out part of this recording\u2019s saved edit.");
  if (!keptOriginals.isEmpty()) {
    QStringList names;
    for (const QString &kept : keptOriginals) names << QStringLiteral("\u201c%1\u201d").arg(QFileInfo(kept).fileName());
    sentences << QCoreApplication::translate("Studio", "I kept the edit as it was in %1.")
                     .arg(names.join(QCoreApplication::translate("Studio", " and ")));
  }
  return sentences.join(QLatin1Char(' '));
}

Opened open(const QString &projectFolder) {
  const QDir folder(projectFolder);
  Opened opened;
  auto take = [&](const char *name) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    EditFileRead read = readEditFile(path);
    if (read.state == EditFileState::unreadable) {
      const QString aside = folder.filePath(unreadableName(folder, QString::fromLatin1(name)));
      // The entry itself moves (a link, never what it leads to), and nothing is copied.
      if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
        opened.keptAside.append(aside);
      else logWarning(lcStudioLanes, QStringLiteral("Could not keep %1 aside").arg(QLatin1String(name)));
    }
    // What was left out is kept before an edit or a save rewrites the document without it.
    if (read.document && !read.omissions.isEmpty()) {
      if (const QString kept = keepOriginal(path, read.bytes); !kept.isEmpty())
        opened.keptOriginals.append(kept);
      else
        logWarning(lcStudioLanes, QStringLiteral("Could not keep %1 as it was").arg(QLatin1String(name)));
    }
    opened.droppedItems += read.omissions.itemCount();
    return read;
  };
  EditFileRead saved = take(kSavedName);
  EditFileRead draft = take(kDraftName);
  opened.saved = std::move(saved.document);
  if (draft.document) {
    opened.current = std::move(draft.document);
    opened.omissions = std::move(draft.omissions);
  } else {
    opened.current = opened.saved;
    opened.omissions = std::move(saved.omissions);
  }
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
