#pragma once

#include <QFuture>
#include <QUrl>

// The person matte of a camera movie, kept beside it for the cut-out layouts.
class StudioCameraMatteCache {
public:
  virtual ~StudioCameraMatteCache() = default;
  // A matte beside the camera movie that is up to date with it.
  [[nodiscard]] virtual bool isComplete(const QUrl &cameraURL) const = 0;
  // Makes the matte in the background; cancelling the future stops it; reports nothing.
  [[nodiscard]] virtual QFuture<void> generate(const QUrl &cameraURL) = 0;
  // Warms the cut-out up in the background; returns at once.
  virtual void prewarm() = 0;
};
