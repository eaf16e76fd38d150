#pragma once

#include "studio/render/StudioCameraMatte.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class MovieReader;

namespace render {

class StudioCameraMatteGenerator;

// The mattes of the camera frames an export shows in the cut-out look,
// prepared ahead on a thread of its own: from the matte movie when it is
// complete and up to date, else by segmenting the camera movie. Times are
// whole microseconds on the recording's source timeline (a frame's time in
// its movie plus the offset), so a camera frame and its matte match exactly.
// Thread-safety: matte() and cancel() from the export's thread; the producer runs on its own.
class StudioCameraMatteTrack {
public:
  using Micros = std::chrono::microseconds;
  static constexpr std::size_t kMostHeld = 96;
  // How long matte() waits for the producer at most, after which the caller's own generator takes over.
  static constexpr std::chrono::milliseconds kPatience{2000};

  // Null when the camera movie cannot be read. `neededTimes`: the source
  // times of the output frames that show the cut-out (any order).
  [[nodiscard]] static std::unique_ptr<StudioCameraMatteTrack> open(
      const QString &cameraPath, Micros offset, std::vector<Micros> neededTimes,
      std::unique_ptr<StudioCameraMatteGenerator> generator);
  ~StudioCameraMatteTrack();
  StudioCameraMatteTrack(const StudioCameraMatteTrack &) = delete;
  StudioCameraMatteTrack &operator=(const StudioCameraMatteTrack &) = delete;

  // The matte of the camera frame at exactly `time`: waits until the producer
  // has passed it, at most `patience`; older mattes are let go. None when it
  // has no matte for that time, gave up waiting, or was cancelled.
  [[nodiscard]] StudioCameraMatteRef matte(Micros time, std::chrono::milliseconds patience = kPatience);
  // Stops the producer and wakes every waiter.
  void cancel();

  // Whether the mattes come from the matte movie.
  [[nodiscard]] bool readsMatteMovie() const { return m_cachedAspect.has_value(); }
  // The times the producer made mattes for, in order (for tests).
  [[nodiscard]] std::vector<Micros> producedTimes() const;
  [[nodiscard]] bool isFinished() const;

private:
  StudioCameraMatteTrack() = default;
  void run();
  void releaseBefore(Micros time);

  std::unique_ptr<MovieReader> m_reader;
  std::optional<double> m_cachedAspect;
  QSize m_decodeSize;
  Micros m_offset{0};
  std::vector<Micros> m_needed;
  std::unique_ptr<StudioCameraMatteGenerator> m_generator;

  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<std::pair<Micros, StudioCameraMatteRef>> m_mattes;
  std::vector<Micros> m_produced;
  std::optional<Micros> m_completedThrough;
  bool m_finished = false;
  bool m_cancelled = false;
  std::thread m_thread;
};

}  // namespace render
