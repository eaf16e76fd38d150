#pragma once

#include "platform/Result.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <functional>
#include <memory>

// One picture of a screen stream.
struct ScreenStreamFrame {
  // Opaque 32-bit BGRA (QImage::Format_RGB32) of exactly the stream's output
  // size. Backed by the stream's frame pool: holding it keeps one buffer busy.
  QImage image;
  // CLOCK_MONOTONIC seconds at which the picture was taken.
  double uptime = 0;
  // The part of the desktop the picture shows (root pixels) and where that
  // picture lies in the frame (frame pixels); they differ when a recorded
  // window has changed size and is scaled into the frame.
  QRectF screenRect;
  QRectF contentRect;
  // Frame pixels per desktop pixel of the content's coordinates: root pixels
  // are the unit of both, so 1.
  double scaleFactor = 1;
};

struct ScreenStreamConfiguration {
  enum class Kind {
    area,    // a rectangle of the root window
    window,  // one client window, through its composited pixmap when the server has Composite
  };
  Kind kind = Kind::area;
  // Root pixels; its size is the output size (area kind).
  QRect area;
  // The client window (window kind).
  quint32 window = 0;
  // The frames' size; even numbers (window kind: at most the window's size at start).
  QSize outputSize;
  double maximumFrameRate = 60;
  // Buffers of the frame pool; a tick with none free is skipped.
  int poolSize = 14;
};

// Grabs the X server at up to the configured rate on a thread of its own,
// paced by CLOCK_MONOTONIC, through shared memory (MIT-SHM) where the server
// offers it. The pointer is never in the picture. When the server has DAMAGE,
// a tick at which nothing on the recorded part changed sends no frame, but a
// frame is sent at least once a second and once more when the stream stops,
// so that a still screen still fills the movie's time.
// Thread-safety: start() and stop() from one thread; the handlers are called
// on the stream's thread.
class ScreenStream final {
public:
  using FrameHandler = std::function<void(const ScreenStreamFrame &)>;
  using ErrorHandler = std::function<void(const Failure &)>;

  struct Statistics {
    qint64 framesSent = 0;
    qint64 ticksSkipped = 0;  // no free buffer or the grab failed
  };

  ScreenStream();
  ~ScreenStream();
  ScreenStream(const ScreenStream &) = delete;
  ScreenStream &operator=(const ScreenStream &) = delete;

  // Connects, checks the source and starts the thread. The error handler is
  // called at most once, when the stream stops by itself (the X connection
  // was lost, the recorded window was destroyed).
  [[nodiscard]] Result<void> start(const ScreenStreamConfiguration &configuration, FrameHandler onFrame,
                                   ErrorHandler onError);
  // Sends the last frame, then ends the thread; waits for it. Safe to call twice.
  void stop();
  [[nodiscard]] bool isRunning() const;
  [[nodiscard]] Statistics statistics() const;

private:
  struct Private;
  std::unique_ptr<Private> d;
};
