#pragma once

#include "platform/Result.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

struct RecordingSession;

// The recording projects the library lists, as the recorder, the Studio and
// the project store keep them. GUI thread.
class LibraryProjects {
public:
  virtual ~LibraryProjects() = default;

  // The folder of the recording being made, left out of scans and never trashed.
  [[nodiscard]] virtual std::optional<QString> activeRecordingFolder() const = 0;
  // Has the open editors write their drafts, before the library reads a project.
  virtual void flushDrafts() = 0;
  // A recording's up-to-date movie (rendered first when its edits ask for it);
  // calls back on the GUI thread.
  virtual void resolveMovie(const QUrl &movie, std::function<void(Result<QUrl>)> done) = 0;
  // Through the recording's one writer of its project file; a failure is returned.
  virtual Result<void> setDisplayName(const RecordingSession &session, const QString &name) = 0;
  // Reads the projects again after the library changed them.
  virtual void reloadProjects() = 0;
};
