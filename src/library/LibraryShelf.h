#pragma once

#include <QUrl>

struct RecordingSession;

// The shelf's cards of what the library exported or moved to the Trash. GUI thread.
class LibraryShelf {
public:
  virtual ~LibraryShelf() = default;

  // The card of an exported recording (its project folder or movie) leaves the shelf.
  virtual void dismissVideo(const QUrl &target) = 0;
  // The cards of a recording's project that went to the Trash leave the shelf.
  virtual void dismissRecording(const RecordingSession &session) = 0;
  // The cards of an image file that went to the Trash leave the shelf.
  virtual void dismissImage(const QUrl &file) = 0;
};
