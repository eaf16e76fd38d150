#pragma once

#include "studio/look/RecordingStudioStyle.h"

#include <mutex>

// The camera touch-up that playback shows, read by the camera's decoding
// thread and changed from the GUI thread under its lock.
class StudioCameraBeautyPreviewSource {
public:
  // Below this on both values the touch-up is off.
  static constexpr double kThreshold = 0.005;

  void setBeauty(const StudioCameraBeauty &beauty);
  [[nodiscard]] StudioCameraBeauty beauty() const;
  [[nodiscard]] static bool isActive(const StudioCameraBeauty &beauty) {
    return beauty.faceLight > kThreshold || beauty.skinSmoothing > kThreshold;
  }

private:
  mutable std::mutex m_lock;
  StudioCameraBeauty m_beauty;
};
