#pragma once

#include "platform/Result.h"

#include <QFuture>
#include <QImage>
#include <QUrl>

class HandedOverPool;

// What the shelf does with a recording's movie. The members marked "any
// thread" run on the shelf's pool and keep no state; the others run on the
// GUI thread.
class ShelfRecordings {
public:
  virtual ~ShelfRecordings() = default;

  // Whether the movie's edits ask for a render before it leaves the application.
  [[nodiscard]] virtual bool recordingNeedsRender(const QUrl &movie) const = 0;
  // The movie that leaves the application: the project's fresh final video,
  // rendered first when needed; at hand at once when no render is needed.
  [[nodiscard]] virtual QFuture<Result<QUrl>> resolveRecording(const QUrl &movie) = 0;
  virtual Result<void> copyMovieToClipboard(const QUrl &movie) = 0;
  // Copies the movie to `destination`, in the container its extension names. Any thread.
  virtual Result<void> saveMovie(const QUrl &movie, const QUrl &destination) const = 0;
  // Saves into the export folder; the new file. `work` is the shelf's pool,
  // for a save that has no thread of its own.
  [[nodiscard]] virtual QFuture<Result<QUrl>> saveMovieToDefaultLocation(const QUrl &movie, HandedOverPool &work) = 0;
  // What a recording's card shows until its first picture is read.
  [[nodiscard]] virtual QImage videoPlaceholder() const = 0;
  // The first picture, at most `maxPixelSize` on each side; null when the movie has none. Any thread.
  [[nodiscard]] virtual QImage videoThumbnail(const QUrl &movie, int maxPixelSize) const = 0;
};
