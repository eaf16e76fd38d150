#pragma once

#include "studio/model/StudioCameraMatteCache.h"

// Stands in for the person matte where this build cannot cut a person out:
// no matte is ever complete, and a request says once in the log why none is made.
class UnavailableCameraMatte final : public StudioCameraMatteCache {
public:
  [[nodiscard]] bool isComplete(const QUrl &cameraURL) const override;
  [[nodiscard]] QFuture<void> generate(const QUrl &cameraURL) override;
  void prewarm() override {}
};
