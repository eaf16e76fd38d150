#include "StudioCameraMatteTrack.h"

#include "media/MovieReader.h"
#include "studio/render/StudioCameraMatteMovie.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioRenderLog.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <algorithm>
#include <limits>

namespace render {

std::unique_ptr<StudioCameraMatteTrack> StudioCameraMatteTrack::open(const QString &cameraPath, Micros offset,
                                                                     std::vector<Micros> neededTimes,
                                                                     std::unique_ptr<StudioCameraMatteGenerator> generator) {
  if (!generator) return nullptr;
  MovieReader::Options options;
  options.streams = MovieReader::Streams::video;
  auto camera = MovieReader::open(cameraPath, options);
  if (!camera) return nullptr;
  const QSize natural = camera.value()->frameSize();
  if (natural.width() <= 0 || natural.height() <= 0) return nullptr;
  std::unique_ptr<StudioCameraMatteTrack> track(new StudioCameraMatteTrack);
  if (StudioCameraMatteMovie::isComplete(cameraPath)) {
    if (auto matte = MovieReader::open(StudioCameraMatteMovie::matteMoviePath(cameraPath), options)) {
      track->m_reader = std::move(matte).value();
      track->m_cachedAspect = double(natural.width()) / natural.height();
    }
  }
  if (!track->m_reader) {
    qCDebug(lcStudioRender) << "Mattes segmented live: no up-to-date matte movie beside" << cameraPath;
    track->m_reader = std::move(camera).value();
    const auto [width, height] = StudioCameraMatteMovie::decodeSize(natural.width(), natural.height());
    track->m_decodeSize = QSize(width, height);
  }
  track->m_offset = offset;
  std::sort(neededTimes.begin(), neededTimes.end());
  track->m_needed = std::move(neededTimes);
  track->m_generator = std::move(generator);
  track->m_thread = std::thread([raw = track.get()] { raw->run(); });
  return track;
}

StudioCameraMatteTrack::~StudioCameraMatteTrack() {
  cancel();
  if (m_thread.joinable()) m_thread.join();
}

void StudioCameraMatteTrack::cancel() {
  {
    std::lock_guard lock(m_lock);
    m_cancelled = true;
  }
  m_changed.notify_all();
}

std::vector<StudioCameraMatteTrack::Micros> StudioCameraMatteTrack::producedTimes() const {
  std::lock_guard lock(m_lock);
  return m_produced;
}

bool StudioCameraMatteTrack::isFinished() const {
  std::lock_guard lock(m_lock);
  return m_finished;
}

void StudioCameraMatteTrack::run() {
  const StudioRenderOps *ops = m_cachedAspect ? nullptr : studioRenderOps();
  const auto read = [this]() -> std::optional<MovieVideoFrame> {
    {
      std::lock_guard lock(m_lock);
      if (m_cancelled) return std::nullopt;
    }
    return m_reader->nextVideoFrame();
  };
  std::optional<MovieVideoFrame> current = read();
  std::size_t next = 0;
  bool first = true;
  while (current) {
    const Micros time = current->time + m_offset;
    std::optional<MovieVideoFrame> following = read();
    const Micros end = following ? following->time + m_offset : Micros::max();
    // This frame covers the needed times in [its time, the next frame's); the first also those before it.
    bool needed = false;
    while (next < m_needed.size() && m_needed[next] < end) {
      if (first || m_needed[next] >= time) needed = true;
      ++next;
    }
    first = false;
    if (needed) {
      {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_mattes.size() < kMostHeld || m_cancelled; });
      }
      StudioCameraMatteRef matte;
      if (m_cachedAspect) {
        matte = m_generator->matte(current->image, *m_cachedAspect);
      } else {
        QImage picture = current->image;
        if (ops && picture.size() != m_decodeSize) picture = ops->lanczos(picture, m_decodeSize);
        if (const auto mask = m_generator->mask(picture, std::chrono::duration<double>(time).count()))
          matte = m_generator->matte(*mask, double(picture.width()) / std::max(1, picture.height()));
      }
      std::lock_guard lock(m_lock);
      if (matte) {
        m_mattes.emplace_back(time, std::move(matte));
        m_produced.push_back(time);
      }
    }
    {
      std::lock_guard lock(m_lock);
      m_completedThrough = time;
    }
    m_changed.notify_all();
    if (next >= m_needed.size()) break;
    current = std::move(following);
  }
  {
    std::lock_guard lock(m_lock);
    m_finished = true;
  }
  m_changed.notify_all();
}

void StudioCameraMatteTrack::releaseBefore(Micros time) {
  bool released = false;
  while (!m_mattes.empty() && m_mattes.front().first < time) {
    m_mattes.pop_front();
    released = true;
  }
  if (released) m_changed.notify_all();
}

StudioCameraMatteRef StudioCameraMatteTrack::matte(Micros time, std::chrono::milliseconds patience) {
  std::unique_lock lock(m_lock);
  releaseBefore(time);
  const bool passed = m_changed.wait_for(lock, patience, [this, time] {
    return m_finished || m_cancelled || (m_completedThrough && *m_completedThrough >= time);
  });
  if (!passed) {
    qCDebug(lcStudioRender) << "Matte wait gave up at" << time.count() << "µs; the export segments this frame itself";
    return nullptr;
  }
  releaseBefore(time);
  if (!m_mattes.empty() && m_mattes.front().first == time) return m_mattes.front().second;
  return nullptr;
}

}  // namespace render
