#pragma once

#include "library/CaptureLibraryItem.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class BoundedImageCache;
class LibraryPictures;
class QThreadPool;

// Small pictures of captures for every view that shows one: decoded off the
// GUI thread at most 640 pixels a side, at most four at once (later requests
// wait in line, first come first served), and kept in a bounded cache keyed by
// the item's thumbnail key, so a changed file is never shown stale. A key
// whose decode gave nothing is remembered as unreadable and not decoded again:
// its file cannot change without its key changing.
// The application makes one and hands it to every view that shows captures.
// Thread-safety: GUI thread only; decoding runs on worker threads.
class CaptureLibraryThumbnails final : public QObject {
  Q_OBJECT
public:
  using Ticket = quint64;

  // `pictures` loads the images and the recordings' frames; it outlives the service.
  explicit CaptureLibraryThumbnails(const LibraryPictures &pictures, QObject *parent = nullptr);
  ~CaptureLibraryThumbnails() override;

  static constexpr int kMaximumPixelSize = 640;
  static constexpr qint64 kCacheBytes = 64LL * 1024 * 1024;
  static constexpr qint64 kCacheCount = 160;
  static constexpr int kSlots = 4;

  // Calls `done` on the GUI thread with the thumbnail, or a null image when
  // the file cannot be decoded; at once for a cached or unreadable key.
  // Nothing is called once `context` is gone or the ticket was cancelled.
  Ticket request(const CaptureLibraryItem &item, QObject *context, std::function<void(const QImage &)> done);
  // A waiting request leaves the line; a running one is dropped uncached.
  void cancel(Ticket ticket);

  [[nodiscard]] std::optional<QImage> cached(const QString &thumbnailKey) const;
  // The file of this key gave no picture (missing, damaged, not a picture or
  // a movie without one).
  [[nodiscard]] bool isUnreadable(const QString &thumbnailKey) const { return m_unreadable.contains(thumbnailKey); }
  [[nodiscard]] int runningCount() const { return m_running; }
  [[nodiscard]] int waitingCount() const { return int(m_waiters.size()); }

  // One item's picture: an image through the image loader of `pictures`, a
  // recording through its movie frames. Any thread.
  [[nodiscard]] static QImage decode(const LibraryPictures &pictures, const CaptureLibraryItem &item);

private:
  struct Request {
    Ticket ticket;
    CaptureLibraryItem item;
    QPointer<QObject> context;
    std::function<void(const QImage &)> done;
  };
  void pump();
  void deliver(const Request &request, const QImage &image);

  const LibraryPictures &m_pictures;
  std::unique_ptr<BoundedImageCache> m_cache;
  std::unique_ptr<QObject> m_lease;  // keeps the cache filled for the life of the service
  std::deque<Request> m_waiters;
  QHash<Ticket, bool> m_runningTickets;  // ticket → cancelled
  QSet<QString> m_unreadable;
  int m_running = 0;
  Ticket m_nextTicket = 1;
  // Its own, so that the decodes still running end before the service
  // (a process that exits meanwhile would unload what they use). Its threads
  // start from the GUI thread and keep its priority.
  std::unique_ptr<QThreadPool> m_pool;
};
