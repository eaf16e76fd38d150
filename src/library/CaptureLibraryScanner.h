#pragma once

#include "library/CaptureLibraryItem.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

// A value copy of one capture-history record, safe to hand to another thread.
struct CaptureLibraryHistorySnapshot {
  QUuid id;
  QString name;  // display name, else file name
  QString fileName;
  std::optional<QString> sessionPath;
  QDateTime createdAt;
  QDateTime modifiedAt;
  int width = 0;
  int height = 0;
  std::optional<double> duration;
  bool isVideo = false;
  bool hasEdits = false;
  std::optional<CaptureSource> source;
  std::optional<QString> capturedText;
  std::optional<QString> pageURL;
  bool operator==(const CaptureLibraryHistorySnapshot &) const = default;
};

// The history as the model copies it: the records, and whether they are all
// the history holds (false when its file could not be read completely).
struct CaptureLibraryHistory {
  std::vector<CaptureLibraryHistorySnapshot> records;
  bool complete = true;
  // When set, makes the records on the scanning thread (from a copy it holds),
  // so that a long history is not converted on the GUI thread.
  std::function<std::vector<CaptureLibraryHistorySnapshot>()> read;
};

// What a scan found, and whether it could see everything: a history that was
// not read completely, or a folder that could not be listed, leaves items out
// that still exist, so nothing may be forgotten on the strength of such a scan.
struct CaptureLibraryScan {
  std::vector<CaptureLibraryItem> items;
  bool complete = true;
};

// Turns the history and the recording project folders into library items.
// Stateless; blocking file-system work, meant for a worker thread.
namespace CaptureLibraryScanner {

// Recordings first (in no set order), then the history's captures in history
// order. `recordingsDirectory` is listed for project folders. A set
// `cancelled` flag makes the scan return nothing.
[[nodiscard]] CaptureLibraryScan scan(const CaptureLibraryHistory &history, const QString &historyDirectory,
                                      const QString &recordingsDirectory,
                                      const std::optional<QString> &excludingSessionPath,
                                      const std::atomic<bool> *cancelled = nullptr);

// The allocated size of a file, or of everything below a folder; 0 when unreadable.
[[nodiscard]] qint64 sizeOnDisk(const QString &path, const std::atomic<bool> *cancelled = nullptr);

// The allocated size of one file; 0 when unreadable.
[[nodiscard]] qint64 fileSize(const QString &path);

// A recording folder's path in one form: absolute, clean, no trailing slash.
// An item of a recording is named "recording:" and this form of its path.
[[nodiscard]] QString recordingKey(const QString &path);
// What recordings are told apart by: recordingKey() with symbolic links
// resolved, so that a folder reached through a link and through its own path
// is one recording; recordingKey() while the path cannot be resolved.
[[nodiscard]] QString recordingIdentity(const QString &path);

// Seconds since 1970 in the shortest decimal form that reads back the same
// number, with at least one digit after the point.
[[nodiscard]] QString keySeconds(const QDateTime &date);

// The project's display name: the "displayName" of "project.json" as titles
// show it (trimmed, bounded) when not empty, else the folder's name without its extension.
[[nodiscard]] QString recordingDisplayName(const RecordingSession &session);

// A draft that decodes and differs from the saved edit (or stands alone).
[[nodiscard]] bool recordingHasUnsavedDraft(const RecordingSession &session);

}  // namespace CaptureLibraryScanner
