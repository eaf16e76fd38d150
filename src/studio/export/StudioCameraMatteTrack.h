#pragma once

#include "studio/export/RecordingStudioExporter.h"

#include <QImage>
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

// The person mattes of a camera movie, read ahead from its matte movie (a
// movie beside the camera movie whose picture n is the matte of camera
// picture n, white where the person is) on a thread of its own, for the
// camera pictures an export will show. Mattes are matched by the camera
// picture's index, never by a time.
// Thread-safety: matte() from one thread (the compositor's); the reader runs
// on its own; stop() and the destructor from the owner.
class StudioCameraMatteTrack {
public:
  // How long one frame waits for its matte at most.
  static constexpr std::chrono::milliseconds kPatience{2000};
  // The reader keeps at most this many mattes ready.
  static constexpr std::size_t kReadAhead = 12;

  // Starts reading `path` for the camera pictures `neededFrames` (indices, in
  // the order they will be asked for); none when the movie cannot be read.
  [[nodiscard]] static std::shared_ptr<StudioCameraMatteTrack> open(
      const QString &path, std::vector<qint64> neededFrames,
      std::shared_ptr<RecordingStudioExporter::CancelFlag> cancel);
  ~StudioCameraMatteTrack();
  StudioCameraMatteTrack(const StudioCameraMatteTrack &) = delete;
  StudioCameraMatteTrack &operator=(const StudioCameraMatteTrack &) = delete;

  // The matte (8-bit alpha) of camera picture `index`. While the reader has
  // not reached it, waits at most `patience` and no longer than the export
  // stays uncancelled; none when it gave up, the movie has no matte for it,
  // or the track is stopped. Mattes before `index` are let go.
  [[nodiscard]] std::optional<QImage> matte(qint64 index, std::chrono::milliseconds patience = kPatience);
  // Ends the reading; later matte() calls answer at once.
  void stop();

private:
  StudioCameraMatteTrack() = default;
  void run();
  [[nodiscard]] bool isNeeded(qint64 index) const;

  std::unique_ptr<MovieReader> m_reader;
  std::vector<qint64> m_needed;
  std::shared_ptr<RecordingStudioExporter::CancelFlag> m_cancel;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<std::pair<qint64, QImage>> m_mattes;
  qint64 m_completedThrough = -1;
  bool m_finished = false;
  bool m_stopped = false;
  std::thread m_thread;
};
