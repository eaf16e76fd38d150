#include "annotation/render/AnnotationWallpaperPreviewCache.h"

#include "annotation/AnnotationTestImages.h"
#include "platform/BoundedImageCache.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QUrl previewWallpaper(const QString &name, QColor color = QColor(40, 90, 160)) {
  QImage image(800, 400, QImage::Format_RGB32);
  image.fill(color);
  return annotationtest::writeImage(name, image);
}

QImage awaited(QFuture<QImage> future) {
  EXPECT_TRUE(testsupport::waitUntil([&] { return future.isFinished(); }, 10000));
  return future.isFinished() ? future.result() : QImage();
}

TEST(WallpaperPreviewIdentity, RoundsTheSizeUpAndFollowsTheFile) {
  const QUrl file = previewWallpaper(QStringLiteral("identity.png"));
  const QString at101 = AnnotationWallpaperPreviewCache::cacheID(file, 101);
  EXPECT_EQ(AnnotationWallpaperPreviewCache::cacheID(file, 100.2), at101);
  EXPECT_EQ(AnnotationWallpaperPreviewCache::cacheID(file, 100.7), at101);
  EXPECT_NE(AnnotationWallpaperPreviewCache::cacheID(file, 100), AnnotationWallpaperPreviewCache::cacheID(file, 100.4));
  EXPECT_TRUE(AnnotationWallpaperPreviewCache::cacheID(file, 0).contains(QStringLiteral("#0#")));
  const QString signature = AnnotationWallpaperPreviewCache::fileSignature(file);
  EXPECT_TRUE(signature.startsWith(QString::number(QFileInfo(file.toLocalFile()).size()) + QLatin1Char('-')));
  EXPECT_TRUE(signature.contains(QLatin1Char('.')));
  EXPECT_EQ(AnnotationWallpaperPreviewCache::fileSignature(QUrl::fromLocalFile(QStringLiteral("/no/such.png"))),
            QStringLiteral("unknown"));

  // A file replaced in place gets a new identity.
  QFile replaced(file.toLocalFile());
  ASSERT_TRUE(replaced.open(QIODevice::ReadWrite));
  ASSERT_TRUE(replaced.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
  replaced.close();
  EXPECT_NE(AnnotationWallpaperPreviewCache::cacheID(file, 101), at101);
}

TEST(WallpaperPreviewCache, SharesOneDecodeAndKeepsItWhileLeased) {
  AnnotationWallpaperPreviewCache cache;
  const QUrl file = previewWallpaper(QStringLiteral("shared.png"));
  const BoundedImageCache::Lease lease = AnnotationWallpaperPreviewCache::imageCache().makeLease();
  const qint64 before = cache.decodeCount();
  auto first = cache.image(file, 160.4);
  auto second = cache.image(file, 160.4);
  const QImage a = awaited(first);
  const QImage b = awaited(second);
  EXPECT_EQ(cache.decodeCount() - before, 1);
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::max(a.width(), a.height()), 161);
  // Cached: a third request decodes nothing.
  EXPECT_FALSE(awaited(cache.image(file, 160.4)).isNull());
  EXPECT_EQ(cache.decodeCount() - before, 1);
}

TEST(WallpaperPreviewCache, WithoutALeaseEveryRequestDecodes) {
  AnnotationWallpaperPreviewCache cache;
  const QUrl file = previewWallpaper(QStringLiteral("unleased.png"));
  const qint64 before = cache.decodeCount();
  EXPECT_FALSE(awaited(cache.image(file, 64)).isNull());
  EXPECT_FALSE(awaited(cache.image(file, 64)).isNull());
  EXPECT_EQ(cache.decodeCount() - before, 2);
}

TEST(WallpaperPreviewCache, MissingFileGivesNothingEachTime) {
  AnnotationWallpaperPreviewCache cache;
  const BoundedImageCache::Lease lease = AnnotationWallpaperPreviewCache::imageCache().makeLease();
  const QUrl missing = QUrl::fromLocalFile(testsupport::outputDir() + QStringLiteral("/missing-wallpaper.png"));
  EXPECT_TRUE(awaited(cache.image(missing, 64)).isNull());
  EXPECT_TRUE(awaited(cache.image(missing, 64)).isNull());
  EXPECT_FALSE(AnnotationWallpaperPreviewCache::imageCache()
                   .image(AnnotationWallpaperPreviewCache::cacheID(missing, 64))
                   .has_value());
}

}  // namespace
