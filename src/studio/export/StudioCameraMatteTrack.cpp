#include "StudioCameraMatteTrack.h"

#include "media/MovieReader.h"

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kMatteWaitSlice{10};

// The matte's strength from the picture's green channel (a grey picture has it in all three).
QImage alphaOf(const QImage &picture) {
  const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage alpha(source.size(), QImage::Format_Alpha8);
  if (alpha.isNull()) return alpha;
  for (int y = 0; y < source.height(); ++y) {
    const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
    uchar *out = alpha.scanLine(y);
    for (int x = 0; x < source.width(); ++x) out[x] = uchar(qGreen(in[x]));
  }
  return alpha;
}

}  // namespace

std::shared_ptr<StudioCameraMatteTrack> StudioCameraMatteTrack::open(
    const QString &path, std::vector<qint64> neededFrames, std::shared_ptr<RecordingStudioExporter::CancelFlag> cancel) {
  if (neededFrames.empty()) return nullptr;
  MovieReader::Options options;
  options.streams = MovieReader::Streams::video;
  auto reader = MovieReader::open(path, options);
  if (!reader) return nullptr;
  std::shared_ptr<StudioCameraMatteTrack> track(new StudioCameraMatteTrack);
  track->m_reader = std::move(reader).value();
  std::sort(neededFrames.begin(), neededFrames.end());
  neededFrames.erase(std::unique(neededFrames.begin(), neededFrames.end()), neededFrames.end());
  track->m_needed = std::move(neededFrames);
  track->m_cancel = std::move(cancel);
  track->m_thread = std::thread([raw = track.get()] { raw->run(); });
  return track;
}

StudioCameraMatteTrack::~StudioCameraMatteTrack() {
  stop();
  if (m_thread.joinable()) m_thread.join();
}

void StudioCameraMatteTrack::stop() {
  {
    std::lock_guard lock(m_lock);
    m_stopped = true;
  }
  m_changed.notify_all();
}

bool StudioCameraMatteTrack::isNeeded(qint64 index) const {
  return std::binary_search(m_needed.begin(), m_needed.end(), index);
}

void StudioCameraMatteTrack::run() {
  const qint64 last = m_needed.back();
  qint64 index = -1;
  while (true) {
    {
      std::unique_lock lock(m_lock);
      // Only a few mattes wait ahead of the compositor.
      while (!m_stopped && m_mattes.size() >= kReadAhead && !(m_cancel && m_cancel->isCancelled()))
        m_changed.wait_for(lock, kMatteWaitSlice);
      if (m_stopped || (m_cancel && m_cancel->isCancelled()) || index >= last) break;
    }
    auto frame = m_reader->nextVideoFrame();
    if (!frame) break;
    ++index;
    std::optional<QImage> matte;
    if (isNeeded(index)) matte = alphaOf(frame->image);
    {
      std::lock_guard lock(m_lock);
      if (matte && !matte->isNull()) m_mattes.emplace_back(index, std::move(*matte));
      m_completedThrough = index;
    }
    m_changed.notify_all();
  }
  {
    std::lock_guard lock(m_lock);
    m_finished = true;
  }
  m_changed.notify_all();
}

std::optional<QImage> StudioCameraMatteTrack::matte(qint64 index, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  std::unique_lock lock(m_lock);
  const auto release = [this, index] {
    bool released = false;
    while (!m_mattes.empty() && m_mattes.front().first < index) {
      m_mattes.pop_front();
      released = true;
    }
    if (released) m_changed.notify_all();
  };
  release();
  while (m_completedThrough < index && !m_finished && !m_stopped) {
    if ((m_cancel && m_cancel->isCancelled()) || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    m_changed.wait_for(lock, kMatteWaitSlice);
  }
  release();
  if (!m_mattes.empty() && m_mattes.front().first == index) return m_mattes.front().second;
  return std::nullopt;
}
