#pragma once

#include "shelf/ShelfRecordings.h"

class UserDefaults;

// The shelf's recordings as plain movie files (ShelfRecordingFiles): the
// playable movie of a project, never rendered first. The application puts the
// Studio's export in place of the render and the saves. Keeps no state but
// the settings store, which outlives it.
class CaptureShelfRecordings : public ShelfRecordings {
public:
  explicit CaptureShelfRecordings(const UserDefaults &defaults) : m_defaults(defaults) {}

  [[nodiscard]] bool recordingNeedsRender(const QUrl &movie) const override;
  [[nodiscard]] QFuture<Result<QUrl>> resolveRecording(const QUrl &movie) override;
  Result<void> copyMovieToClipboard(const QUrl &movie) override;
  Result<void> saveMovie(const QUrl &movie, const QUrl &destination) const override;
  [[nodiscard]] QFuture<Result<QUrl>> saveMovieToDefaultLocation(const QUrl &movie, HandedOverPool &work) override;
  [[nodiscard]] QImage videoPlaceholder() const override;
  [[nodiscard]] QImage videoThumbnail(const QUrl &movie, int maxPixelSize) const override;

private:
  const UserDefaults &m_defaults;
};
