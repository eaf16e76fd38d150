#include "ScreenStream.h"

#include "platform/Log.h"
#include "platform/MonotonicClock.h"
#include "platform/XcbConnection.h"

#include <QCoreApplication>
#include <QPainter>

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>
#include <vector>

namespace {

QString streamTr(const char *text) { return QCoreApplication::translate("ScreenStream", text); }

// A still screen still sends a frame this often.
constexpr double kKeepAliveSeconds = 1.0;

// Buffers of one frame size that frames borrow; a buffer comes back when the
// last QImage sharing it goes, on whatever thread that happens.
class StreamFramePool {
public:
  StreamFramePool(QSize size, int capacity) : m_size(size), m_capacity(capacity) {}
  ~StreamFramePool() {
    for (const Buffer &buffer : m_buffers) {
      if (buffer.shared)
        shmdt(buffer.memory);
      else
        std::free(buffer.memory);
    }
  }

  struct Buffer {
    uchar *memory = nullptr;
    xcb_shm_seg_t segment = 0;
    bool shared = false;
    bool busy = false;
  };

  [[nodiscard]] QSize size() const { return m_size; }
  [[nodiscard]] size_t bytes() const { return size_t(m_size.width()) * size_t(m_size.height()) * 4; }

  // A free buffer, made when there is room; -1 when every buffer is busy.
  int acquire(xcb_connection_t *connection, bool useSharedMemory) {
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < m_buffers.size(); ++i) {
      if (!m_buffers[i].busy && m_buffers[i].shared == useSharedMemory) {
        m_buffers[i].busy = true;
        return int(i);
      }
    }
    if (int(m_buffers.size()) >= m_capacity) return -1;
    Buffer buffer;
    buffer.shared = useSharedMemory;
    if (useSharedMemory) {
      const int id = shmget(IPC_PRIVATE, bytes(), IPC_CREAT | 0600);
      if (id < 0) return -1;
      void *address = shmat(id, nullptr, 0);
      if (address == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return -1;
      }
      const xcb_shm_seg_t segment = xcb_generate_id(connection);
      XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, id, 0)));
      // Unnamed once attached: the segment goes with its last user, also when this process dies.
      shmctl(id, IPC_RMID, nullptr);
      if (error) {
        shmdt(address);
        return -1;
      }
      buffer.memory = static_cast<uchar *>(address);
      buffer.segment = segment;
    } else {
      buffer.memory = static_cast<uchar *>(std::malloc(bytes()));
      if (!buffer.memory) return -1;
    }
    buffer.busy = true;
    m_buffers.push_back(buffer);
    return int(m_buffers.size()) - 1;
  }

  void release(int index) {
    std::lock_guard lock(m_mutex);
    if (index >= 0 && size_t(index) < m_buffers.size()) m_buffers[size_t(index)].busy = false;
  }

  [[nodiscard]] Buffer buffer(int index) {
    std::lock_guard lock(m_mutex);
    return m_buffers[size_t(index)];
  }

private:
  std::mutex m_mutex;
  QSize m_size;
  int m_capacity;
  std::vector<Buffer> m_buffers;
};

struct StreamPoolTicket {
  std::shared_ptr<StreamFramePool> pool;
  int index;
};

void releaseStreamBuffer(void *info) {
  auto *ticket = static_cast<StreamPoolTicket *>(info);
  ticket->pool->release(ticket->index);
  delete ticket;
}

}  // namespace

struct ScreenStream::Private {
  ScreenStreamConfiguration configuration;
  FrameHandler onFrame;
  ErrorHandler onError;

  std::unique_ptr<XcbConnection> x;
  bool sharedMemory = false;
  bool composite = false;
  bool redirected = false;
  quint8 damageEventBase = 0;
  xcb_damage_damage_t damage = 0;
  xcb_pixmap_t pixmap = 0;
  bool pixmapStale = true;
  bool unmapped = false;
  bool dirty = true;

  std::shared_ptr<StreamFramePool> pool;
  // Scratch memory for a resized window's picture before it is scaled.
  xcb_shm_seg_t scratchSegment = 0;
  uchar *scratch = nullptr;
  size_t scratchBytes = 0;

  std::thread thread;
  std::atomic<bool> stopRequested{false};
  // The wait for the next frame ends at a stop: the stopping thread (the
  // GUI's) waits for the last frame, not for the rest of a frame's interval.
  std::mutex wakeMutex;
  std::condition_variable wake;
  std::atomic<bool> running{false};
  mutable std::mutex statisticsMutex;
  Statistics statistics;

  ~Private() { releaseScratch(); }

  void releaseScratch() {
    if (scratch) {
      if (scratchSegment && x && x->isValid()) xcb_shm_detach(x->get(), scratchSegment);
      shmdt(scratch);
    }
    scratch = nullptr;
    scratchSegment = 0;
    scratchBytes = 0;
  }

  void countSkipped() {
    std::lock_guard lock(statisticsMutex);
    ++statistics.ticksSkipped;
  }

  // Reads what the server sent. False when the stream cannot go on; `failure` then says why.
  bool pumpEvents(QString *failure);
  bool grabInto(xcb_drawable_t drawable, QRect rect, uchar *target, std::optional<xcb_shm_seg_t> segment);
  bool grabAndSend(double uptime);
  void run();
};

bool ScreenStream::Private::pumpEvents(QString *failure) {
  xcb_connection_t *c = x->get();
  if (xcb_connection_has_error(c)) {
    *failure = streamTr("The connection to the display server was lost.");
    return false;
  }
  while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(c)}) {
    const quint8 type = event->response_type & 0x7f;
    if (damage && type == damageEventBase + XCB_DAMAGE_NOTIFY) {
      dirty = true;
      continue;
    }
    switch (type) {
      case XCB_CONFIGURE_NOTIFY:
        pixmapStale = true;
        dirty = true;
        break;
      case XCB_MAP_NOTIFY:
        unmapped = false;
        pixmapStale = true;
        dirty = true;
        break;
      case XCB_UNMAP_NOTIFY:
        unmapped = true;
        break;
      case XCB_DESTROY_NOTIFY:
        *failure = streamTr("The recorded window was closed.");
        return false;
      default:
        break;
    }
  }
  return true;
}

bool ScreenStream::Private::grabInto(xcb_drawable_t drawable, QRect rect, uchar *target,
                                     std::optional<xcb_shm_seg_t> segment) {
  xcb_connection_t *c = x->get();
  xcb_generic_error_t *rawError = nullptr;
  const size_t bytes = size_t(rect.width()) * size_t(rect.height()) * 4;
  if (segment) {
    XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        c,
        xcb_shm_get_image(c, drawable, qint16(rect.x()), qint16(rect.y()), quint16(rect.width()),
                          quint16(rect.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, *segment, 0),
        &rawError));
    XcbReply<xcb_generic_error_t> error(rawError);
    return reply && !error && reply->size >= bytes;
  }
  XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, qint16(rect.x()), qint16(rect.y()), quint16(rect.width()),
                    quint16(rect.height()), ~0u),
      &rawError));
  XcbReply<xcb_generic_error_t> error(rawError);
  if (!reply || error || size_t(xcb_get_image_data_length(reply.get())) < bytes) return false;
  std::memcpy(target, xcb_get_image_data(reply.get()), bytes);
  return true;
}

bool ScreenStream::Private::grabAndSend(double uptime) {
  xcb_connection_t *c = x->get();
  const QSize output = configuration.outputSize;
  ScreenStreamFrame frame;
  frame.uptime = uptime;
  frame.contentRect = QRectF(QPointF(0, 0), QSizeF(output));

  xcb_drawable_t drawable = x->root();
  QRect source(configuration.area.topLeft(), output);
  QPoint onScreen = source.topLeft();
  if (configuration.kind == ScreenStreamConfiguration::Kind::window) {
    if (unmapped) return false;
    const xcb_window_t window = configuration.window;
    const auto geometryCookie = xcb_get_geometry(c, window);
    const auto positionCookie = xcb_translate_coordinates(c, window, x->root(), 0, 0);
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> position(xcb_translate_coordinates_reply(c, positionCookie, nullptr));
    if (!geometry || !position) return false;
    QRect onRoot(position->dst_x, position->dst_y, geometry->width, geometry->height);
    if (composite) {
      if (pixmapStale || !pixmap) {
        if (pixmap) xcb_free_pixmap(c, pixmap);
        pixmap = xcb_generate_id(c);
        XcbReply<xcb_generic_error_t> error(
            xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, window, pixmap)));
        if (error) {
          pixmap = 0;
          return false;
        }
        pixmapStale = false;
      }
      drawable = pixmap;
      source = QRect(QPoint(0, 0), onRoot.size());
    } else {
      // Without Composite the window is whatever shows at its place on the screen.
      onRoot = onRoot.intersected(x->rootBounds());
      if (onRoot.isEmpty()) return false;
      source = onRoot;
    }
    onScreen = onRoot.topLeft();
    // Odd sizes were rounded down: the frame shows the top-left part.
    const QSize size = source.size();
    if (size.width() >= output.width() && size.width() <= output.width() + 1 && size.height() >= output.height() &&
        size.height() <= output.height() + 1) {
      source.setSize(output);
    }
  }
  frame.screenRect = QRectF(QPointF(onScreen), QSizeF(source.size()));

  const int index = pool->acquire(c, sharedMemory);
  if (index < 0) return false;
  const StreamFramePool::Buffer buffer = pool->buffer(index);
  bool grabbed = false;
  if (source.size() == output) {
    grabbed = grabInto(drawable, source, buffer.memory,
                       sharedMemory ? std::optional<xcb_shm_seg_t>(buffer.segment) : std::nullopt);
  } else {
    // The window changed size: its picture is fitted into the frame, centred.
    const size_t bytes = size_t(source.width()) * size_t(source.height()) * 4;
    if (bytes > scratchBytes) {
      releaseScratch();
      const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      void *address = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void *>(-1);
      if (address != reinterpret_cast<void *>(-1)) {
        scratchSegment = xcb_generate_id(c);
        XcbReply<xcb_generic_error_t> error(xcb_request_check(c, xcb_shm_attach_checked(c, scratchSegment, id, 0)));
        shmctl(id, IPC_RMID, nullptr);
        scratch = static_cast<uchar *>(address);
        scratchBytes = bytes;
        if (error) scratchSegment = 0;
      } else if (id >= 0) {
        shmctl(id, IPC_RMID, nullptr);
      }
    }
    if (scratch && grabInto(drawable, source, scratch,
                            scratchSegment && sharedMemory ? std::optional<xcb_shm_seg_t>(scratchSegment) : std::nullopt)) {
      const QImage picture(scratch, source.width(), source.height(), source.width() * 4, QImage::Format_RGB32);
      QImage target(buffer.memory, output.width(), output.height(), output.width() * 4, QImage::Format_RGB32);
      const QSizeF fitted = QSizeF(source.size()).scaled(QSizeF(output), Qt::KeepAspectRatio);
      const QRectF placed(QPointF((output.width() - fitted.width()) / 2, (output.height() - fitted.height()) / 2), fitted);
      target.fill(Qt::black);
      QPainter painter(&target);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(placed, picture);
      painter.end();
      frame.contentRect = placed;
      grabbed = true;
    }
  }
  if (!grabbed) {
    pool->release(index);
    return false;
  }
  frame.image = QImage(buffer.memory, output.width(), output.height(), output.width() * 4, QImage::Format_RGB32,
                       releaseStreamBuffer, new StreamPoolTicket{pool, index});
  {
    std::lock_guard lock(statisticsMutex);
    ++statistics.framesSent;
  }
  onFrame(frame);
  return true;
}

void ScreenStream::Private::run() {
  const double interval = 1.0 / std::clamp(configuration.maximumFrameRate, 1.0, 240.0);
  double next = MonotonicClock::now();
  double lastSent = -1e9;
  QString failure;
  bool failed = false;
  while (!stopRequested.load()) {
    {
      std::unique_lock lock(wakeMutex);
      const double wait = std::max(0.0, next - MonotonicClock::now());
      wake.wait_for(lock, std::chrono::duration<double>(wait), [this] { return stopRequested.load(); });
    }
    if (stopRequested.load()) break;
    const double tick = MonotonicClock::now();
    next += interval;
    // Behind by more than a frame (a busy machine): start counting again from now.
    if (next < tick) next = tick + interval;
    if (!pumpEvents(&failure)) {
      failed = true;
      break;
    }
    if (!dirty && damage && tick - lastSent < kKeepAliveSeconds) continue;
    // Cleared before the grab, so that a change during the grab is seen next time.
    if (damage) xcb_damage_subtract(x->get(), damage, XCB_NONE, XCB_NONE);
    dirty = false;
    if (grabAndSend(tick))
      lastSent = tick;
    else
      countSkipped();
  }
  if (!failed) {
    // The movie lasts until the stop, also when the screen was still.
    const double now = MonotonicClock::now();
    if (now - lastSent > interval * 0.5) grabAndSend(now);
  }
  if (failed && onError) onError(Failure(failure));
}

ScreenStream::ScreenStream() : d(std::make_unique<Private>()) {}

ScreenStream::~ScreenStream() { stop(); }

Result<void> ScreenStream::start(const ScreenStreamConfiguration &configuration, FrameHandler onFrame,
                                 ErrorHandler onError) {
  stop();
  const QSize output = configuration.outputSize;
  if (output.width() < 2 || output.height() < 2 || output.width() % 2 || output.height() % 2)
    return Result<void>::failure(streamTr("The recording size is not valid."));
  auto x = std::make_unique<XcbConnection>();
  if (!x->isValid()) return Result<void>::failure(streamTr("The display server could not be reached."));
  xcb_connection_t *c = x->get();
  d = std::make_unique<Private>();
  auto &p = *d;
  p.configuration = configuration;
  p.onFrame = std::move(onFrame);
  p.onError = std::move(onError);

  xcb_drawable_t watched = x->root();
  if (configuration.kind == ScreenStreamConfiguration::Kind::area) {
    if (configuration.area.size() != output || !x->rootBounds().contains(configuration.area))
      return Result<void>::failure(streamTr("The recorded area is not on the screen."));
  } else {
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, configuration.window), nullptr));
    if (!geometry) return Result<void>::failure(streamTr("The window to record no longer exists."));
    watched = configuration.window;
    const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, configuration.window, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t *compositeExtension = xcb_get_extension_data(c, &xcb_composite_id);
    if (compositeExtension && compositeExtension->present) {
      XcbReply<xcb_composite_query_version_reply_t> version(
          xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
      p.composite = version && (version->major_version > 0 || version->minor_version >= 2);
    }
    if (p.composite) {
      // Keeps the window's picture even where other windows cover it. A
      // compositing manager may have redirected it already; that serves too.
      XcbReply<xcb_generic_error_t> error(xcb_request_check(
          c, xcb_composite_redirect_window_checked(c, configuration.window, XCB_COMPOSITE_REDIRECT_AUTOMATIC)));
      p.redirected = !error;
    }
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, configuration.window), nullptr));
    p.unmapped = !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE;
  }
  const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c, &xcb_shm_id);
  p.sharedMemory = shm && shm->present;
  const xcb_query_extension_reply_t *damageExtension = xcb_get_extension_data(c, &xcb_damage_id);
  if (damageExtension && damageExtension->present) {
    XcbReply<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    if (version) {
      p.damageEventBase = damageExtension->first_event;
      p.damage = xcb_generate_id(c);
      XcbReply<xcb_generic_error_t> error(xcb_request_check(
          c, xcb_damage_create_checked(c, p.damage, watched, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY)));
      if (error) p.damage = 0;
    }
  }
  xcb_flush(c);
  p.pool = std::make_shared<StreamFramePool>(output, std::max(2, configuration.poolSize));
  p.x = std::move(x);
  p.stopRequested = false;
  p.running = true;
  p.thread = std::thread([&p] { p.run(); });
  return Result<void>::success();
}

void ScreenStream::stop() {
  if (!d->running.exchange(false)) return;
  {
    const std::lock_guard lock(d->wakeMutex);
    d->stopRequested = true;
  }
  d->wake.notify_all();
  if (d->thread.joinable()) d->thread.join();
  xcb_connection_t *c = d->x->get();
  if (d->damage) xcb_damage_destroy(c, d->damage);
  if (d->pixmap) xcb_free_pixmap(c, d->pixmap);
  if (d->redirected) xcb_composite_unredirect_window(c, d->configuration.window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
  xcb_flush(c);
  d->releaseScratch();
  d->damage = 0;
  d->pixmap = 0;
  d->redirected = false;
  // Frames still held elsewhere keep their buffers; the pool goes with the last.
  d->pool.reset();
  d->x.reset();
}

bool ScreenStream::isRunning() const { return d->running.load(); }

ScreenStream::Statistics ScreenStream::statistics() const {
  std::lock_guard lock(d->statisticsMutex);
  return d->statistics;
}
