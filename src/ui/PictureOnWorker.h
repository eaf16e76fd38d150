#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <utility>

namespace PictureJobs {
struct Job;
// Starts `draw` on the application's pool.
[[nodiscard]] std::shared_ptr<Job> start(std::function<QImage()> draw);
// Its picture: waits for the rest of it, or draws it here if no worker has started it.
[[nodiscard]] QImage result(Job &job);
}  // namespace PictureJobs

// A picture a widget will paint, drawn on a worker as soon as the widget
// knows what it needs (a new size), so that it is ready by the paint. The
// paint takes it only when it was asked for the same key.
template <typename Key>
class PictureOnWorker {
public:
  // Starts drawing for `key`, unless that drawing is already under way.
  void start(const Key &key, std::function<QImage()> draw) {
    if (isFor(key)) return;
    m_key = key;
    m_job = PictureJobs::start(std::move(draw));
  }
  [[nodiscard]] bool isFor(const Key &key) const { return m_job && m_key == key; }
  // The picture asked for last; nothing is pending after.
  [[nodiscard]] QImage take() {
    const std::shared_ptr<PictureJobs::Job> job = std::exchange(m_job, nullptr);
    return job ? PictureJobs::result(*job) : QImage();
  }

private:
  Key m_key{};
  std::shared_ptr<PictureJobs::Job> m_job;
};
