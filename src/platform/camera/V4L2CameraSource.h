#pragma once

#include "platform/CameraSource.h"

#include <memory>

// A Video4Linux2 camera read through FFmpeg's device layer: 1280 x 720 at
// 30 frames a second where the camera offers it, else its own default mode.
class V4L2CameraSource final : public CameraSource {
public:
  explicit V4L2CameraSource(QString devicePath);
  ~V4L2CameraSource() override;

  [[nodiscard]] Result<QSize> start(FrameHandler onFrame) override;
  void stop() override;

private:
  struct Private;
  std::unique_ptr<Private> d;
};
