#pragma once

#include "studio/model/StudioCameraMatteCache.h"

// The person mattes of a recording's camera movie, kept as a matte movie
// beside it: made in the background on the thread pool, one frame at a time,
// and stopped between frames when the future is cancelled.
class AppCameraMatteMovies final : public StudioCameraMatteCache {
public:
  [[nodiscard]] bool isComplete(const QUrl &cameraURL) const override;
  [[nodiscard]] QFuture<void> generate(const QUrl &cameraURL) override;
  void prewarm() override;
};
