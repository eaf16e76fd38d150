#pragma once

#include "studio/model/StudioCameraMatteCache.h"

#include <QThreadPool>

// The person mattes of a recording's camera movie, kept as a matte movie
// beside it: made in the background on a thread of its own that yields to
// the interface (a movie takes minutes, and Qt's painting waits on the
// global pool), one frame at a time, and stopped between frames when the
// future is cancelled.
class AppCameraMatteMovies final : public StudioCameraMatteCache {
public:
  AppCameraMatteMovies() { m_pool.setMaxThreadCount(1); }
  [[nodiscard]] bool isComplete(const QUrl &cameraURL) const override;
  [[nodiscard]] QFuture<void> generate(const QUrl &cameraURL) override;
  void prewarm() override;

private:
  QThreadPool m_pool;
  // Loads the matte's libraries ahead of the first frame, beside a long generation.
  QThreadPool m_warming;
};
