#pragma once

#include "platform/Result.h"

#include <QUrl>

struct RecordingSession;

// What the Studio model asks of the rest of the application when a project's
// movies or folder go: the shelf, the capture history and the Trash.
class StudioProjectHousekeeping {
public:
  virtual ~StudioProjectHousekeeping() = default;
  // Moves the project folder into the user's Trash; nothing changes on a failure.
  [[nodiscard]] virtual Result<void> trashProject(const RecordingSession &session) = 0;
  // Removes the shelf cards of every video inside the folder.
  virtual void dismissShelfCards(const QUrl &folder) = 0;
  // Removes the shelf cards of a project folder or a video file.
  virtual void dismissShelfVideo(const QUrl &url) = 0;
  // Removes the capture history item of the project.
  virtual void removeHistoryItem(const RecordingSession &session) = 0;
};
