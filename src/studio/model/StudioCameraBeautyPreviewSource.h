#pragma once

#include "studio/document/RecordingStudioStyle.h"

#include <functional>
#include <memory>
#include <mutex>

class PlaybackPictureFilter;
class QImage;

namespace render {
class StudioCameraBeautyRenderer;
}

// The camera touch-up that playback shows: the same face-masked touch-up as
// the export's, through a renderer (and face tracker) of its own. The values
// are read by the camera's decoding thread and changed from the GUI thread
// under a lock.
class StudioCameraBeautyPreviewSource : public std::enable_shared_from_this<StudioCameraBeautyPreviewSource> {
public:
  using RendererFactory = std::function<std::unique_ptr<render::StudioCameraBeautyRenderer>()>;

  // Below this on both values the touch-up is off.
  static constexpr double kThreshold = 0.005;

  // `makeRenderer` runs once, on the decoding thread, when the first picture
  // is touched up (the face model is not loaded before it is needed).
  explicit StudioCameraBeautyPreviewSource(RendererFactory makeRenderer);
  ~StudioCameraBeautyPreviewSource();

  void setBeauty(const StudioCameraBeauty &beauty);
  [[nodiscard]] StudioCameraBeauty beauty() const;
  [[nodiscard]] static bool isActive(const StudioCameraBeauty &beauty) {
    return beauty.faceLight > kThreshold || beauty.skinSmoothing > kThreshold;
  }
  // A camera filter that applies the values current when each picture is drawn.
  [[nodiscard]] std::shared_ptr<PlaybackPictureFilter> makeFilter();
  // One picture shown at `seconds`, touched up with the current values; the
  // picture itself when they are off or it has no face. The picture asked for
  // again with the same values (playback shows a camera picture on more than
  // one display step) gives the image it gave the first time.
  [[nodiscard]] QImage touchedUp(const QImage &picture, double seconds);

private:
  mutable std::mutex m_lock;
  StudioCameraBeauty m_beauty;
  std::mutex m_rendererLock;
  RendererFactory m_makeRenderer;
  std::unique_ptr<render::StudioCameraBeautyRenderer> m_renderer;
  // The last picture touched up and what it became, under m_lock.
  struct Touched;
  std::shared_ptr<const Touched> m_last;
};
