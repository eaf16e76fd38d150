#pragma once

#include "recording/CaptureManifest.h"
#include "recording/RecordingAlert.h"
#include "recording/RecordingAlerts.h"
#include "recording/RecordingSession.h"

#include <QList>

#include <functional>
#include <optional>

struct MovieProbe;
class QThreadPool;

// Brings back recordings that never reached their finish (the application
// ended while recording): at launch, every project folder whose manifest is
// missing or unreadable gets a manifest rebuilt from its screen movie (an
// unreadable one is kept aside first, never overwritten) and its "input.json"
// rebuilt from the input journal, joins the capture history, and the user is
// told once how many came back. A movie's fragment cut short by the crash is
// cut off; a folder whose movie never got footage, and that holds nothing but
// what a recording writes, is removed as a failed recording's is. Files are
// read and changed on worker threads; the folder of a recording that is
// running now is never touched.
namespace RecordingRecoveryCoordinator {

// What the recovery reaches beside the recordings. GUI thread.
class Host {
public:
  virtual ~Host() = default;
  // Adds the folder to the capture history.
  virtual void importRecordingSession(const RecordingSession &session) = 0;
  // The folder being recorded now, if any.
  [[nodiscard]] virtual std::optional<QUrl> activeSessionDirectoryURL() const = 0;
};

// Returns at once, the folders read and changed on `pool`; the user is told
// through `alerts`; `done` gets the number rebuilt once the alert (if any) has
// closed. `host` and `alerts` outlive the recovery.
void recoverInterruptedRecordings(QThreadPool &pool, Host &host, RecordingAlerts &alerts,
                                  std::function<void(int rebuilt)> done = {});

// The manifest of an interrupted folder, from its movie; nothing for a movie
// without video or 0.1 s or less.
[[nodiscard]] std::optional<CaptureManifest> rebuiltManifest(const RecordingSession &session, const MovieProbe &movie);
// The local time in a folder's name ("Glimmora_2025-03-07-14-05-09_3F9A1C.glimmora-rec").
[[nodiscard]] std::optional<QDateTime> dateFromFolderName(const QString &folderName);
// The alert for `count` rebuilt recordings; nothing for none.
[[nodiscard]] std::optional<RecordingAlert> recoveryAlert(int count);

}  // namespace RecordingRecoveryCoordinator
