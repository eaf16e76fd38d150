#pragma once

#include "studio/look/RecordingStudioStyle.h"

#include <memory>
#include <mutex>

class PlaybackPictureFilter;
class QImage;

// The camera touch-up that playback shows, read by the camera's decoding
// thread and changed from the GUI thread under its lock.
class StudioCameraBeautyPreviewSource : public std::enable_shared_from_this<StudioCameraBeautyPreviewSource> {
public:
  // Below this on both values the touch-up is off.
  static constexpr double kThreshold = 0.005;

  void setBeauty(const StudioCameraBeauty &beauty);
  [[nodiscard]] StudioCameraBeauty beauty() const;
  [[nodiscard]] static bool isActive(const StudioCameraBeauty &beauty) {
    return beauty.faceLight > kThreshold || beauty.skinSmoothing > kThreshold;
  }
  // A camera filter that applies the values current when each picture is drawn.
  [[nodiscard]] std::shared_ptr<PlaybackPictureFilter> makeFilter();
  // The touch-up over one picture: a lift of the darker tones by the face
  // light and a blend towards a softened copy by the skin smoothing.
  [[nodiscard]] static QImage touchedUp(const QImage &picture, const StudioCameraBeauty &beauty);

private:
  mutable std::mutex m_lock;
  StudioCameraBeauty m_beauty;
};
