#pragma once

#include <QFuture>
#include <QImage>
#include <QString>

#include <memory>

class BoundedImageCache;
class QUrl;

// Small downsampled wallpapers for the pickers: decoded one file at a time
// off the GUI thread, shared between requests that want the same preview at
// once, kept while a preview holds a lease on `imageCache()`.
// Thread-safety: every member may be called from any thread.
class AnnotationWallpaperPreviewCache final {
public:
  AnnotationWallpaperPreviewCache();
  // Waits for the decode in progress.
  ~AnnotationWallpaperPreviewCache();
  AnnotationWallpaperPreviewCache(const AnnotationWallpaperPreviewCache &) = delete;
  AnnotationWallpaperPreviewCache &operator=(const AnnotationWallpaperPreviewCache &) = delete;

  // The preview of a file with its longer side at most ⌈maxPixelSize⌉ (at
  // least 1); a null image when the file cannot be decoded or the cache was
  // emptied while the request waited.
  [[nodiscard]] QFuture<QImage> image(const QUrl &file, double maxPixelSize);

  // "<standardised path>#<⌈size⌉>#<signature>", where the signature is
  // "<bytes>-<modification seconds since 1970>" or "unknown": a file replaced
  // in place gets a new identity. Also the key of the renderer's wallpapers.
  [[nodiscard]] static QString cacheID(const QUrl &file, double maxPixelSize);
  [[nodiscard]] static QString fileSignature(const QUrl &file);

  // 32 MiB, 48 previews.
  [[nodiscard]] static BoundedImageCache &imageCache();

  // Decodes started so far (a diagnostic for tests of request sharing).
  [[nodiscard]] qint64 decodeCount() const;

private:
  struct Private;
  std::unique_ptr<Private> d;
};
