#include "SyntheticCameraSource.h"

#include "platform/MonotonicClock.h"

#include <QPainter>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

struct SyntheticCameraSource::Private {
  QSize size;
  double framesPerSecond = 30;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  bool running = false;

  void run(const FrameHandler &onFrame) {
    const double interval = 1.0 / framesPerSecond;
    const double start = MonotonicClock::now();
    for (qint64 index = 0;; ++index) {
      {
        std::unique_lock lock(mutex);
        const double due = start + double(index) * interval;
        const auto wait = std::chrono::duration<double>(std::max(0.0, due - MonotonicClock::now()));
        if (wake.wait_for(lock, wait, [this] { return stopping; })) return;
      }
      QImage frame(size, QImage::Format_RGB32);
      frame.fill(QColor::fromHsv(int(index * 3 % 360), 160, 200));
      QPainter painter(&frame);
      const int bar = int(index * 8 % size.width());
      painter.fillRect(bar, 0, size.width() / 16, size.height(), Qt::white);
      painter.setPen(Qt::black);
      QFont font = painter.font();
      font.setPixelSize(size.height() / 8);
      painter.setFont(font);
      painter.drawText(frame.rect(), Qt::AlignCenter, QString::number(index));
      painter.end();
      onFrame(frame, MonotonicClock::now());
    }
  }
};

SyntheticCameraSource::SyntheticCameraSource(QSize size, double framesPerSecond) : d(std::make_unique<Private>()) {
  d->size = size;
  d->framesPerSecond = std::max(1.0, framesPerSecond);
}

SyntheticCameraSource::~SyntheticCameraSource() { stop(); }

Result<QSize> SyntheticCameraSource::start(FrameHandler onFrame) {
  stop();
  d->stopping = false;
  d->running = true;
  d->thread = std::thread([this, onFrame = std::move(onFrame)] { d->run(onFrame); });
  return d->size;
}

void SyntheticCameraSource::stop() {
  if (!d->running) return;
  {
    std::lock_guard lock(d->mutex);
    d->stopping = true;
  }
  d->wake.notify_all();
  if (d->thread.joinable()) d->thread.join();
  d->running = false;
}
