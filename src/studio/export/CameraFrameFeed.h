#pragma once

#include "platform/Result.h"
#include "studio/document/RecordingStudioStyle.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class MovieReader;
struct StudioFrameOps;
namespace render {
class StudioCameraBeautyFrameFilter;
}

// Reads a recording's camera movie once, front to back, during an export and
// answers which camera picture is on screen at a time of the screen
// recording. It keeps the current picture and one picture of look-ahead,
// touches each picture up at most once, and never goes back.
// Thread-safety: one thread at a time.
class CameraFrameFeed {
public:
  struct Picture {
    QImage image;
    // The picture's time on the screen recording's axis (camera time plus the offset).
    double time = 0;
    // Its index in the camera movie, counted from 0.
    qint64 index = 0;
    // `time` in whole microseconds: the picture's own time plus the offset rounded once.
    qint64 micros = 0;
  };

  // The camera touch-up is on above this on either value.
  static constexpr double kBeautyThreshold = 0.005;

  // Nothing (no feed) for an empty path or a movie without pictures; fails
  // when the movie cannot be read. `offset`: seconds added to every camera
  // time. `ops`: the pixel module of the touch-up (none: no touch-up).
  [[nodiscard]] static Result<std::unique_ptr<CameraFrameFeed>> open(const QString &path, double offset,
                                                                     const StudioCameraBeauty &beauty,
                                                                     const StudioFrameOps *ops);
  ~CameraFrameFeed();
  CameraFrameFeed(const CameraFrameFeed &) = delete;
  CameraFrameFeed &operator=(const CameraFrameFeed &) = delete;

  // The picture shown at `sourceTime`: the first before the first picture's
  // time, the last after the movie's end; none only for a movie without a
  // decodable picture. An earlier time than before answers the current
  // picture again (the same image, by identity).
  [[nodiscard]] std::optional<Picture> latestFrame(double sourceTime);
  // An offset in whole microseconds, as every picture's `micros` carries it.
  [[nodiscard]] static qint64 offsetMicros(double offset);
  // Pictures per second of the camera movie; 0 when unknown.
  [[nodiscard]] double frameRate() const;
  // How many pictures were touched up so far.
  [[nodiscard]] int touchUpCount() const { return m_touchUps; }

private:
  CameraFrameFeed() = default;

  std::unique_ptr<MovieReader> m_reader;
  double m_offset = 0;
  StudioCameraBeauty m_beauty;
  bool m_touchesUp = false;
  const StudioFrameOps *m_ops = nullptr;
  // The face-masked touch-up; none without the landmark model (the whole picture is touched up then).
  std::unique_ptr<render::StudioCameraBeautyFrameFilter> m_faceTouchUp;
  std::optional<Picture> m_current;
  bool m_currentTouchedUp = false;
  std::optional<Picture> m_ahead;
  bool m_finished = false;
  qint64 m_nextIndex = 0;
  int m_touchUps = 0;
};
