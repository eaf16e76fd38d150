#include "CaptureLibraryThumbnails.h"

#include "library/LibraryPictures.h"
#include "platform/BoundedImageCache.h"
#include "platform/FutureContinuation.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The lease lives in a QObject so that the service owns it without exposing the cache's types.
class ThumbnailCacheLease final : public QObject {
public:
  explicit ThumbnailCacheLease(BoundedImageCache::Lease lease) : m_lease(std::move(lease)) {}

private:
  BoundedImageCache::Lease m_lease;
};

}  // namespace

CaptureLibraryThumbnails::CaptureLibraryThumbnails(const LibraryPictures &pictures, QObject *parent)
    : QObject(parent),
      m_pictures(pictures),
      m_cache(std::make_unique<BoundedImageCache>(kCacheBytes, kCacheCount)),
      m_pool(std::make_unique<QThreadPool>()) {
  m_pool->setMaxThreadCount(kSlots);
  m_pool->setObjectName(QStringLiteral("CaptureLibraryThumbnails"));
  m_lease = std::make_unique<ThumbnailCacheLease>(m_cache->makeLease());
}

CaptureLibraryThumbnails::~CaptureLibraryThumbnails() = default;

QImage CaptureLibraryThumbnails::decode(const LibraryPictures &pictures, const CaptureLibraryItem &item) {
  const QString path = item.fileURL.toLocalFile();
  if (item.isVideo) return pictures.movieFrame(path, 0, kMaximumPixelSize);
  return pictures.loadImage(path, kMaximumPixelSize);
}

std::optional<QImage> CaptureLibraryThumbnails::cached(const QString &thumbnailKey) const { return m_cache->image(thumbnailKey); }

CaptureLibraryThumbnails::Ticket CaptureLibraryThumbnails::request(const CaptureLibraryItem &item, QObject *context,
                                                                   std::function<void(const QImage &)> done) {
  const Ticket ticket = m_nextTicket++;
  if (const auto image = cached(item.thumbnailKey)) {
    if (done) done(*image);
    return ticket;
  }
  if (isUnreadable(item.thumbnailKey)) {
    if (done) done(QImage());
    return ticket;
  }
  m_waiters.push_back(Request{ticket, item, context, std::move(done)});
  pump();
  return ticket;
}

void CaptureLibraryThumbnails::cancel(Ticket ticket) {
  for (auto it = m_waiters.begin(); it != m_waiters.end(); ++it)
    if (it->ticket == ticket) {
      m_waiters.erase(it);
      return;
    }
  if (m_runningTickets.contains(ticket)) m_runningTickets[ticket] = true;
}

void CaptureLibraryThumbnails::deliver(const Request &request, const QImage &image) {
  if (request.context && request.done) request.done(image);
}

void CaptureLibraryThumbnails::pump() {
  while (m_running < kSlots && !m_waiters.empty()) {
    Request next = std::move(m_waiters.front());
    m_waiters.pop_front();
    if (!next.context) continue;
    // Another request may have decoded the same file while this one waited.
    if (const auto image = cached(next.item.thumbnailKey)) {
      deliver(next, *image);
      continue;
    }
    if (isUnreadable(next.item.thumbnailKey)) {
      deliver(next, QImage());
      continue;
    }
    ++m_running;
    m_runningTickets.insert(next.ticket, false);
    const quint64 generation = m_cache->currentGeneration();
    // At the interface's own priority: a tile the window waits for is not
    // background work, and in the idle class a busy machine held it for seconds.
    FutureContinuation::whenReady(QtConcurrent::run(m_pool.get(), [pictures = &m_pictures, item = next.item] {
      return decode(*pictures, item);
    }), this, [this, next, generation](const QImage &image) {
          --m_running;
          const bool cancelled = m_runningTickets.take(next.ticket);
          // Also for a cancelled request: its decode ran to its end.
          if (image.isNull()) m_unreadable.insert(next.item.thumbnailKey);
          if (!cancelled && next.context) {
            if (!image.isNull()) m_cache->insert(image, next.item.thumbnailKey, generation);
            deliver(next, image);
          }
          pump();
        });
  }
}
