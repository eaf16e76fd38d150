#pragma once

#include "platform/Result.h"
#include "recording/RecordingProjectMetadata.h"
#include "recording/VideoExportContainer.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class EditDocumentNormalizer;

// A recording project folder ("Glimmora_<date>_<code>.glimmora-rec") and what
// the application asks of it. Reads the folder anew on every call; caches
// nothing. Edit documents travel in their JSON form. Any thread.
struct RecordingSession {
  static inline const QString kExtension = QStringLiteral("glimmora-rec");
  static inline const QString kScreenMovie = QStringLiteral("screen.mov");
  static inline const QString kCameraMovie = QStringLiteral("camera.mov");
  static inline const QString kManifest = QStringLiteral("capture.json");
  static inline const QString kInputCapture = QStringLiteral("input.json");
  // The pointer and key tracks of a recording under way (RecordingInputJournal).
  static inline const QString kInputJournal = QStringLiteral("input.journal");
  // Space a recording under way holds back for its finish on a full disk.
  static inline const QString kFinishReserve = QStringLiteral("finish.reserve");
  static inline const QString kProjectMetadata = QStringLiteral("project.json");
  static inline const QString kEditDocument = QStringLiteral("edit.json");
  static inline const QString kDraftDocument = QStringLiteral("edit.draft.json");

  QUrl directoryURL;

  bool operator==(const RecordingSession &) const = default;

  [[nodiscard]] QString path() const;
  [[nodiscard]] QString filePath(const QString &name) const;
  [[nodiscard]] QUrl screenURL() const;
  [[nodiscard]] QUrl cameraURL() const;

  // A folder whose extension is exactly "glimmora-rec" and that holds "screen.mov".
  [[nodiscard]] static bool isSessionDirectory(const QUrl &url);

  // The name stored in "project.json" as a title shows it (trimmed, bounded)
  // when there is one, else the folder's name without its extension.
  [[nodiscard]] QString displayName() const;
  [[nodiscard]] bool hasCamera() const;
  // A draft that decodes and differs from the saved edit (or there is no saved edit).
  [[nodiscard]] bool hasUnsavedDraft(const EditDocumentNormalizer &documents) const;
  void removeDraftDocument() const;

  // The final video: the folder's name without its extension, ".mov" or ".mp4".
  [[nodiscard]] QUrl finalURL(VideoExportContainer container) const;
  // The MOV final video when it exists, else the MP4 one.
  [[nodiscard]] std::optional<QUrl> existingFinalURL() const;

  // The one writer of "project.json": reads it (an undecodable one counts as
  // empty), sets its version, applies the change and writes it back. Never
  // creates the folder: a folder that is gone, or a write that fails, is a failure.
  // Callable from any thread: one update runs at a time.
  [[nodiscard]] Result<void> updateProjectMetadata(const std::function<void(RecordingProjectMetadata &)> &mutation) const;

  // The edit document in the file as `documents` reads it; nothing when it is
  // missing or undecodable.
  [[nodiscard]] static std::optional<QJsonObject> readEditDocument(const QString &path,
                                                                   const EditDocumentNormalizer &documents);
};

// The Recordings folder and its project folders.
namespace RecordingSessionStore {

// "<data>/Glimmora/Recordings"; finding it creates nothing.
[[nodiscard]] QString recordingsDirectory();
// A new, empty project folder of its own: a name that is taken is never
// shared, another code is drawn instead.
[[nodiscard]] Result<RecordingSession> createSession();
// The same with the six-character codes drawn from `nextCode`.
[[nodiscard]] Result<RecordingSession> createSession(const std::function<QString()> &nextCode);
// The project folders in the order of the folder listing; empty when there is no folder.
[[nodiscard]] QList<RecordingSession> allSessions();
// Removes the folder and everything in it; failures are ignored.
void deleteSession(const RecordingSession &session);
// Moves the folder into the user's Trash, so that discarded footage can still
// be put back; removes it when the Trash refuses it.
void trashSession(const RecordingSession &session);

// The folder name for a moment and a code.
[[nodiscard]] QString folderName(const QDateTime &localTime, const QString &code);

}  // namespace RecordingSessionStore
