#pragma once

#include "platform/CameraSource.h"

#include <memory>

// A camera that paints a moving pattern with its frame number, at a steady
// rate: what tests and machines without a camera record.
class SyntheticCameraSource final : public CameraSource {
public:
  explicit SyntheticCameraSource(QSize size = QSize(640, 480), double framesPerSecond = 30);
  ~SyntheticCameraSource() override;

  [[nodiscard]] Result<QSize> start(FrameHandler onFrame) override;
  void stop() override;

private:
  struct Private;
  std::unique_ptr<Private> d;
};
