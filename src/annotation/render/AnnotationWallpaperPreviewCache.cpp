#include "AnnotationWallpaperPreviewCache.h"

#include "platform/ScreenshotImageLoader.h"
#include "platform/BoundedImageCache.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Whole pixels of a requested size; sizes that are not finite and positive
// count as 0, absurd ones are capped.
qint64 wholePreviewPixels(double size) {
  if (!std::isfinite(size) || size <= 0) return 0;
  return qint64(std::ceil(std::min(size, 1.0e9)));
}

}  // namespace

struct AnnotationWallpaperPreviewCache::Private {
  struct PendingImage {
    QUuid id;
    std::vector<std::shared_ptr<QPromise<QImage>>> waiters;
  };
  QMutex mutex;
  QHash<QString, PendingImage> inFlightImages;
  QThreadPool decoder;  // one thread: one decode at a time
  std::atomic<qint64> decodes{0};
};

AnnotationWallpaperPreviewCache::AnnotationWallpaperPreviewCache() : d(std::make_unique<Private>()) {
  d->decoder.setMaxThreadCount(1);
}

AnnotationWallpaperPreviewCache::~AnnotationWallpaperPreviewCache() { d->decoder.waitForDone(); }

BoundedImageCache &AnnotationWallpaperPreviewCache::imageCache() {
  static BoundedImageCache cache(qint64(32) << 20, 48);
  return cache;
}

qint64 AnnotationWallpaperPreviewCache::decodeCount() const { return d->decodes.load(); }

QString AnnotationWallpaperPreviewCache::fileSignature(const QUrl &file) {
  const QFileInfo info(file.toLocalFile());
  if (!file.isLocalFile() || !info.exists()) return QStringLiteral("unknown");
  const QDateTime modified = info.lastModified().toUTC();
  const double seconds = modified.isValid() ? double(modified.toMSecsSinceEpoch()) / 1000 : 0.0;
  QString time = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
  if (!time.contains(QLatin1Char('.'))) time += QStringLiteral(".0");
  return QString::number(info.size()) + QLatin1Char('-') + time;
}

QString AnnotationWallpaperPreviewCache::cacheID(const QUrl &file, double maxPixelSize) {
  const QString path = QDir::cleanPath(file.adjusted(QUrl::NormalizePathSegments).toLocalFile());
  return path + QLatin1Char('#') + QString::number(wholePreviewPixels(maxPixelSize)) + QLatin1Char('#') +
         fileSignature(file);
}

QFuture<QImage> AnnotationWallpaperPreviewCache::image(const QUrl &file, double maxPixelSize) {
  BoundedImageCache &cache = imageCache();
  const quint64 epoch = cache.currentGeneration();
  const QString identity = cacheID(file, maxPixelSize);
  if (auto hit = cache.image(identity)) return QtFuture::makeReadyFuture(*hit);
  const QString requestKey = QString::number(epoch) + QLatin1Char(':') + identity;

  // Requests for the same preview in the same generation share one decode;
  // each caller waits on a promise of its own, which the decode fulfils.
  auto waiter = std::make_shared<QPromise<QImage>>();
  waiter->start();
  QFuture<QImage> future = waiter->future();
  QMutexLocker locker(&d->mutex);
  const auto running = d->inFlightImages.find(requestKey);
  if (running != d->inFlightImages.end()) {
    running->waiters.push_back(std::move(waiter));
    return future;
  }
  Private::PendingImage pending;
  pending.id = QUuid::createUuid();
  pending.waiters.push_back(std::move(waiter));
  const double pixels = double(std::max<qint64>(1, wholePreviewPixels(maxPixelSize)));
  d->decoder.start([this, file, pixels, epoch, requestKey, identity, id = pending.id]() {
    QImage image;
    // The last preview went away while this waited: nothing wants it.
    if (imageCache().currentGeneration() == epoch) {
      ++d->decodes;
      image = ScreenshotImageLoader::downsampledImage(file, pixels);
    }
    std::vector<std::shared_ptr<QPromise<QImage>>> waiters;
    {
      QMutexLocker done(&d->mutex);
      const auto entry = d->inFlightImages.find(requestKey);
      if (entry != d->inFlightImages.end() && entry->id == id) {
        waiters = std::move(entry->waiters);
        d->inFlightImages.erase(entry);
      }
    }
    // A stale generation makes the cache refuse the insert; the image still serves.
    if (!image.isNull()) imageCache().insert(image, identity, epoch);
    for (const auto &promise : waiters) {
      promise->addResult(image);
      promise->finish();
    }
  });
  d->inFlightImages.insert(requestKey, std::move(pending));
  return future;
}
