#pragma once

#include "platform/EnumNames.h"
#include "platform/Result.h"
#include "studio/lanes/RecordingAudioClip.h"
#include "studio/lanes/RecordingCameraLayoutTimeline.h"
#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/lanes/RecordingImageOverlay.h"
#include "studio/lanes/RecordingRedaction.h"
#include "studio/document/RecordingStudioStyle.h"
#include "studio/motion/RecordingOverlayEffects.h"
#include "studio/motion/RecordingTextOverlay.h"
#include "studio/transcription/RecordingTranscriptWord.h"
#include "studio/transcription/SubtitleTimeline.h"
#include "studio/motion/ZoomCue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRectF>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

enum class RecordingExportAspect { original, wide16x9, vertical9x16, square, portrait4x5 };

template <>
struct EnumNames<RecordingExportAspect> {
  static constexpr std::array names{"original", "wide16x9", "vertical9x16", "square", "portrait4x5"};
};

// What reading an edit document left out of it, so that the user can be told
// before anything rewrites the file without it.
struct RecordingEditOmissions {
  // Items past RecordingEditDocument::kMaximumLaneItems, by lane key
  // ("zoomCues"), in the order the lanes are read.
  std::vector<std::pair<QString, int>> beyondLimit;
  // Items, or whole lanes, that did not decode.
  int unreadableItems = 0;
  // Keys this version does not know (what a newer version added): how many,
  // and the names of the first few.
  int unknownKeyCount = 0;
  QStringList unknownKeys;
  // The document says it is of a newer format than this version writes.
  bool isNewerFormat = false;

  bool operator==(const RecordingEditOmissions &) const = default;
  [[nodiscard]] bool isEmpty() const;
  // Lane items left out, for any reason.
  [[nodiscard]] int itemCount() const;
  // How many items of the lane `key` were past the limit.
  [[nodiscard]] int beyondLimitIn(const QString &key) const;
  // A few first-person sentences saying what was left out; empty when nothing was.
  [[nodiscard]] QString description() const;
};

// Everything the user changed about a recording: "edit.json" and its draft
// "edit.draft.json" in the project folder. Values are kept as stored, but for
// the style, which is taken over (held to its ranges) as it is read; the
// `applied…` members give what the Studio takes over, with defaults and limits.
struct RecordingEditDocument {
  static constexpr qint64 kCurrentFormatVersion = 5;
  // Items beyond this many in one lane are not taken over.
  static constexpr std::size_t kMaximumLaneItems = 2000;
  static constexpr double kMaximumZoom = 10;

  qint64 formatVersion = 1;
  // Until one is given, the plain look a style of zeros reads as.
  RecordingStudioStyle style = plainStyle();
  bool zoomEnabled = true;
  std::vector<ZoomCue> zoomCues;
  std::optional<std::vector<RecordingCameraLayoutCue>> cameraLayoutCues;
  std::optional<std::vector<RecordingTextOverlay>> textOverlays;
  std::optional<std::vector<RecordingRedaction>> redactions;
  std::optional<std::vector<RecordingImageOverlay>> imageOverlays;
  std::optional<std::vector<RecordingAudioClip>> audioClips;
  std::optional<std::vector<RecordingClipSegment>> clips;
  std::optional<double> trimStart;
  std::optional<double> trimEnd;
  // The export options object, carried through unchanged.
  std::optional<QJsonObject> exportSettings;
  std::optional<bool> showsClickEffects;
  std::optional<bool> showsKeystrokes;
  std::optional<RecordingKeystrokePlacement> keystrokePlacement;
  std::optional<bool> showsSpeedBadge;
  std::optional<RecordingKeystrokePlacement> speedBadgePlacement;
  std::optional<bool> showsSubtitles;
  std::optional<std::vector<RecordingSubtitleCue>> subtitleCues;
  std::optional<std::vector<RecordingTranscriptWord>> subtitleWords;
  std::optional<double> subtitleVerticalPosition;
  std::optional<double> subtitleFontScale;
  std::optional<bool> subtitleWordHighlight;
  std::optional<QString> exportAspect;
  std::optional<QString> exportAspectMode;
  // Normalised [[x, y], [width, height]]; the older "canvasCropRect" is read into it.
  std::optional<QRectF> videoCropRect;
  std::optional<QString> replacementAudioFileName;
  std::optional<QString> replacementAudioDisplayName;
  std::optional<QString> audioExportFormat;
  std::optional<double> audioVolume;

  bool operator==(const RecordingEditDocument &) const = default;

  [[nodiscard]] QJsonObject toJson() const;
  // Fails when "style" is missing or unreadable or a value has the wrong
  // type. A lane item that does not decode is left out and counted in
  // `droppedItems`, so one bad item never costs the rest of the edit.
  [[nodiscard]] static Result<RecordingEditDocument> fromJson(const QJsonValue &value, int *droppedItems = nullptr);
  // The same, saying what was left out and why.
  [[nodiscard]] static Result<RecordingEditDocument> fromJson(const QJsonValue &value, RecordingEditOmissions *omissions);
  // Sorted keys, no whitespace: equal documents give equal bytes.
  [[nodiscard]] Result<QByteArray> encode() const;

  // No card, corners or shadow, no background, the camera where the older
  // form's defaults put it.
  [[nodiscard]] static RecordingStudioStyle plainStyle();

  // What the Studio takes over.
  [[nodiscard]] RecordingStudioStyle appliedStyle() const { return style; }
  // The style of the project in `projectFolder`: a wallpaper kept in a
  // project's media folder (as earlier versions copied it there) is taken
  // from this project's own media folder when it holds that file, so a moved
  // or copied project renders with its own copy.
  [[nodiscard]] RecordingStudioStyle appliedStyle(const QString &projectFolder) const;
  [[nodiscard]] std::vector<ZoomCue> appliedZoomCues() const;
  [[nodiscard]] RecordingClipTimeline appliedClipTimeline(double sourceDuration) const;
  [[nodiscard]] RecordingKeystrokePlacement appliedKeystrokePlacement() const;
  [[nodiscard]] RecordingKeystrokePlacement appliedSpeedBadgePlacement() const;
  [[nodiscard]] SubtitleBarStyle appliedSubtitleBarStyle() const;
  [[nodiscard]] std::vector<RecordingSubtitleCue> appliedSubtitleCues() const;
  // Font sizes limited to what a picture can hold, texts to a caption's length.
  [[nodiscard]] std::vector<RecordingTextOverlay> appliedTextOverlays() const;
  [[nodiscard]] RecordingExportAspect appliedExportAspect() const;
  [[nodiscard]] bool appliedExportAspectFits() const { return exportAspectMode == QStringLiteral("fit"); }
  [[nodiscard]] bool appliedAudioExportIsWave() const { return audioExportFormat == QStringLiteral("wav"); }
  [[nodiscard]] double appliedAudioVolume() const;
  // The replacement narration's path in the project folder, while that file
  // exists; a name that is not a bare file name never reaches outside the folder.
  [[nodiscard]] std::optional<QString> appliedReplacementAudioPath(const QString &projectFolder) const;
};

// Reading and writing the two files of a project folder.
namespace RecordingEditDocumentFiles {

inline constexpr const char *kSavedName = "edit.json";
inline constexpr const char *kDraftName = "edit.draft.json";

struct Opened {
  // The saved document, when "edit.json" decodes.
  std::optional<RecordingEditDocument> saved;
  // What the Studio takes over: the draft when it decodes, else the saved one.
  std::optional<RecordingEditDocument> current;
  // Files that did not decode, each moved aside as "<name>.unreadable-<date>.json".
  QStringList keptAside;
  // Lane items left out of the documents that were read.
  int droppedItems = 0;
  // What the document taken over (`current`) left out.
  RecordingEditOmissions omissions;
  // Documents read in part, each copied whole beside itself as
  // "<name>.recovery" (or "<name>.recovery-2" and on) before an edit or a
  // save rewrites it without what was left out; kept once per document.
  QStringList keptOriginals;

  // What the Studio tells the user about files kept aside or items left out; empty when all was read.
  [[nodiscard]] QString notice() const;
};

[[nodiscard]] Opened open(const QString &projectFolder);
// A document that fails to decode counts as missing; nothing is moved.
[[nodiscard]] std::optional<RecordingEditDocument> read(const QString &path);
[[nodiscard]] Result<void> save(const QString &projectFolder, const RecordingEditDocument &document);
[[nodiscard]] Result<void> writeDraft(const QString &projectFolder, const RecordingEditDocument &document);
// Whether the draft decodes and differs from a readable "edit.json".
[[nodiscard]] bool hasUnsavedChanges(const QString &projectFolder);

}  // namespace RecordingEditDocumentFiles

// Keeps a project's draft in step with the editor: the draft is removed while
// the edit equals the saved document and written otherwise. The first failed
// write of an editing session is handed back to be shown; later ones are only
// logged, so a full disk does not raise a message on every change.
class RecordingEditDraftWriter {
public:
  explicit RecordingEditDraftWriter(QString projectFolder) : m_projectFolder(std::move(projectFolder)) {}

  [[nodiscard]] std::optional<Failure> update(const RecordingEditDocument &current,
                                              const std::optional<RecordingEditDocument> &lastSaved);

private:
  QString m_projectFolder;
  bool m_reportedFailure = false;
};
