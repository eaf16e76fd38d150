#pragma once

#include <QtGlobal>

#include <optional>

class CameraRecordingManager;

// The camera's preview bubble as the camera sees it: a window, which the
// interface makes. GUI thread.
class CameraPreviewPresenter {
public:
  virtual ~CameraPreviewPresenter() = default;

  // Shows the bubble on the display (the primary one when none is given),
  // following `camera`'s pictures; an open bubble is replaced.
  virtual void showBubble(CameraRecordingManager &camera, std::optional<quint32> displayID) = 0;
  // Closes the bubble; nothing when none shows.
  virtual void hideBubble() = 0;
};
