#pragma once

#include "capture/CaptureSource.h"
#include "capture/PreviewMediaKind.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class ScreenshotHistoryRecordings;

// One record of the capture history: a screenshot, a text capture or a
// recording. A value; the history store owns the list.
struct ScreenshotHistoryItem {
  QUuid id;
  // Import time for stills; the manifest's creation date for recordings.
  QDateTime createdAt;
  // Last import, rename, annotation commit or revert.
  QDateTime updatedAt;
  // The file in the "History" folder; for a recording only a label
  // ("<project name>.mov"). Always a bare file name.
  QString fileName;
  int pixelWidth = 0;  // 0 when unreadable
  int pixelHeight = 0;
  PreviewMediaKind kind = PreviewMediaKind::image;
  std::optional<double> duration;  // seconds; recordings only
  // True while a committed annotation sidecar stands beside the image.
  bool hasEdits = false;
  // Absolute, clean path of the recording project folder; recordings only.
  std::optional<QString> recordingSessionPath;
  // Shown in place of the file name: a rename, or the summary of captured text.
  std::optional<QString> displayName;
  std::optional<CaptureSource> source;
  std::optional<QString> capturedText;
  std::optional<QString> pageURL;

  bool operator==(const ScreenshotHistoryItem &) const = default;

  // What titles show: the display name when it is not empty, else the file
  // name, as a stored name is shown (trimmed, bounded).
  [[nodiscard]] QString shownName() const;

  // The file the record stands for: a live recording project's movie;
  // otherwise `fileName` in `historyDirectory`. Computed on every call from
  // what is on disk.
  [[nodiscard]] QUrl url(const QString &historyDirectory, const ScreenshotHistoryRecordings &recordings) const;
  // What an editor opens: a live recording project's folder, otherwise url().
  [[nodiscard]] QUrl editorURL(const QString &historyDirectory, const ScreenshotHistoryRecordings &recordings) const;
  // `fileName` in `historyDirectory`: where a still lies, whatever the disk holds.
  [[nodiscard]] QUrl historyFileURL(const QString &historyDirectory) const;

  // Required keys always; optional ones only when present (never null).
  [[nodiscard]] QJsonObject toJson() const;
  // Nothing when a required key is missing or null, a value has the wrong type,
  // "kind" is not "image" or "video", or "fileName" is not a bare file name.
  // Null optional values read as absent; unknown keys are ignored.
  [[nodiscard]] static std::optional<ScreenshotHistoryItem> fromJson(const QJsonValue &value);
};
