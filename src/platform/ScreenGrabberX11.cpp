#include "ScreenGrabberX11.h"

#include "platform/LargeBitmap.h"
#include "platform/XcbConnection.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QThread>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

namespace {

constexpr quint32 kOpaque = 0xff000000u;
constexpr size_t kOpaqueStripeWords = 256 * 1024;
constexpr int kOpaqueMaxThreads = 8;

// True when the root window's pixels are 32-bit words laid out as QImage's
// RGB32 (0x00RRGGBB in host byte order, the top byte undefined).
bool hasRgb32Layout(xcb_connection_t *connection, quint32 root) {
  const xcb_setup_t *setup = xcb_get_setup(connection);
  const bool hostLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
  if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLittleEndian) return false;
  const xcb_screen_t *screen = nullptr;
  for (auto it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it)) {
    if (it.data->root == root) screen = it.data;
  }
  if (!screen || (screen->root_depth != 24 && screen->root_depth != 32)) return false;
  bool thirtyTwoBits = false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
    if (it.data->depth == screen->root_depth) thirtyTwoBits = it.data->bits_per_pixel == 32;
  }
  if (!thirtyTwoBits) return false;
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id != screen->root_visual) continue;
      return visuals.data->red_mask == 0xff0000u && visuals.data->green_mask == 0x00ff00u &&
             visuals.data->blue_mask == 0x0000ffu;
    }
  }
  return false;
}

// Copies 32-bit rows of `width` pixels into an opaque RGB32 image (null when
// there is no memory for it).
QImage toImage(const uchar *pixels, int width, int height) {
  // On huge pages: a screen's worth of fresh small pages costs more in faults
  // than the copy itself.
  QImage image = LargeBitmap::create(QSize(width, height), QImage::Format_RGB32);
  if (image.isNull()) return image;
  const qsizetype rowBytes = qsizetype(width) * 4;
  for (int y = 0; y < height; ++y) {
    const auto *source = reinterpret_cast<const quint32 *>(pixels + y * rowBytes);
    auto *target = reinterpret_cast<quint32 *>(image.scanLine(y));
    for (int x = 0; x < width; ++x) target[x] = source[x] | kOpaque;
  }
  return image;
}

// Sets the top byte of every pixel, in stripes on several threads for a large
// area: the first touch of each page of a fresh segment costs far more than
// the work on it, and those touches go faster side by side.
void makeOpaque(quint32 *words, size_t count) {
  const size_t stripes = std::clamp<size_t>(count / kOpaqueStripeWords, 1, size_t(std::clamp(QThread::idealThreadCount(), 1, kOpaqueMaxThreads)));
  auto stripe = [words, count, stripes](size_t index) {
    const size_t end = count * (index + 1) / stripes;
    for (size_t i = count * index / stripes; i < end; ++i) words[i] |= kOpaque;
  };
  std::vector<std::thread> helpers;
  for (size_t index = 1; index < stripes; ++index) helpers.emplace_back(stripe, index);
  stripe(0);
  for (std::thread &helper : helpers) helper.join();
}

// Our mapping of a shared segment; unmapped when the grabber and every
// picture taken into it have let it go.
struct SharedSegment {
  uchar *address = nullptr;
  size_t size = 0;
  ~SharedSegment() {
    if (address) shmdt(address);
  }
};

void releaseSharedSegment(void *holder) { delete static_cast<std::shared_ptr<SharedSegment> *>(holder); }

}  // namespace

struct ScreenGrabberX11::Private {
  XcbConnection x;
  bool supported = false;
  bool sharedMemoryAllowed = false;

  // The shared segment, kept between grabs and grown when an area needs more.
  // A grab's picture is the segment itself, made opaque in place: a second
  // screen's worth of fresh memory costs more than the grab. While a picture
  // still holds it, the next grab takes a new segment.
  xcb_shm_seg_t segment = 0;
  std::shared_ptr<SharedSegment> memory;

  ~Private() { releaseSegment(); }

  void releaseSegment() {
    if (segment && x.isValid()) xcb_shm_detach(x.get(), segment);
    segment = 0;
    memory.reset();
  }

  bool ensureSegment(size_t bytes) {
    if (memory && memory->size >= bytes && memory.use_count() == 1) return true;
    releaseSegment();
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void *address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    auto mapped = std::make_shared<SharedSegment>();
    mapped->address = static_cast<uchar *>(address);
    mapped->size = bytes;
    const xcb_shm_seg_t seg = xcb_generate_id(x.get());
    XcbReply<xcb_generic_error_t> error(xcb_request_check(x.get(), xcb_shm_attach_checked(x.get(), seg, id, 0)));
    // Once the server holds it (or has refused it), the segment needs no name:
    // it goes away with the last detach, also when this process dies.
    shmctl(id, IPC_RMID, nullptr);
    if (error) return false;
    segment = seg;
    memory = std::move(mapped);
    return true;
  }

  std::optional<QImage> grabShared(QRect area) {
    const size_t bytes = size_t(area.width()) * size_t(area.height()) * 4;
    if (!ensureSegment(bytes)) return std::nullopt;
    XcbReply<xcb_generic_error_t> error;
    xcb_generic_error_t *rawError = nullptr;
    XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        x.get(),
        xcb_shm_get_image(x.get(), x.root(), qint16(area.x()), qint16(area.y()), quint16(area.width()),
                          quint16(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
        &rawError));
    error.reset(rawError);
    if (!reply || error || reply->size < bytes) return std::nullopt;
    uchar *pixels = memory->address;
#ifdef MADV_POPULATE_WRITE
    // The server filled the pages: map them in one call rather than a fault each.
    madvise(pixels, bytes, MADV_POPULATE_WRITE);
#endif
    makeOpaque(reinterpret_cast<quint32 *>(pixels), bytes / 4);
    return QImage(pixels, area.width(), area.height(), qsizetype(area.width()) * 4, QImage::Format_RGB32,
                  releaseSharedSegment, new std::shared_ptr<SharedSegment>(memory));
  }

  std::optional<QImage> grabPlain(QRect area) {
    xcb_generic_error_t *rawError = nullptr;
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        x.get(),
        xcb_get_image(x.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), qint16(area.x()), qint16(area.y()),
                      quint16(area.width()), quint16(area.height()), ~0u),
        &rawError));
    XcbReply<xcb_generic_error_t> error(rawError);
    if (!reply || error) return std::nullopt;
    const size_t bytes = size_t(area.width()) * size_t(area.height()) * 4;
    if (size_t(xcb_get_image_data_length(reply.get())) < bytes) return std::nullopt;
    QImage image = toImage(xcb_get_image_data(reply.get()), area.width(), area.height());
    if (image.isNull()) return std::nullopt;
    return image;
  }
};

ScreenGrabberX11::ScreenGrabberX11() : d(std::make_unique<Private>()) {}

ScreenGrabberX11::~ScreenGrabberX11() = default;

std::unique_ptr<ScreenGrabberX11> ScreenGrabberX11::create() {
  std::unique_ptr<ScreenGrabberX11> grabber(new ScreenGrabberX11);
  Private &p = *grabber->d;
  if (!p.x.isValid()) return nullptr;
  p.supported = hasRgb32Layout(p.x.get(), p.x.root());
  const xcb_query_extension_reply_t *shm = xcb_get_extension_data(p.x.get(), &xcb_shm_id);
  p.sharedMemoryAllowed = shm && shm->present;
  return grabber;
}

QRect ScreenGrabberX11::screenBounds() const { return d->supported ? d->x.rootBounds() : QRect(); }

std::optional<QImage> ScreenGrabberX11::grab(QRect area) {
  if (!d->supported || area.isEmpty() || !d->x.rootBounds().contains(area)) return std::nullopt;
  if (d->sharedMemoryAllowed) {
    if (auto image = d->grabShared(area)) return image;
    // A remote server or a refused segment: plain requests from now on.
    d->releaseSegment();
    d->sharedMemoryAllowed = false;
  }
  return d->grabPlain(area);
}

ScreenGrabberX11::Transport ScreenGrabberX11::transport() const {
  return d->sharedMemoryAllowed ? Transport::sharedMemory : Transport::getImage;
}

void ScreenGrabberX11::disableSharedMemory() {
  d->releaseSegment();
  d->sharedMemoryAllowed = false;
}
