#include "library/CaptureLibraryThumbnails.h"
#include "support/FakeLibraryServices.h"
#include "library/LibraryPrinters.h"
#include "library/widgets/CaptureLibraryPictures.h"
#include "support/TestEnvironment.h"
#include "platform/BackgroundPriority.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// A decoder that holds every decode until the test lets it go.
class HeldDecoder {
public:
  QImage decode(const QString &path) {
    std::unique_lock lock(m_mutex);
    ++m_started;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_released; });
    ++m_finished;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QFileInfo(path).completeBaseName() == QLatin1String("red") ? Qt::red : Qt::blue);
    return image;
  }
  void release() {
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }
  int started() {
    std::lock_guard lock(m_mutex);
    return m_started;
  }
  int finished() {
    std::lock_guard lock(m_mutex);
    return m_finished;
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_released = false;
  int m_started = 0;
  int m_finished = 0;
};

CaptureLibraryItem thumbnailItem(const QString &name, const QString &key) {
  CaptureLibraryItem item;
  item.id = name;
  item.name = name;
  item.fileURL = QUrl::fromLocalFile(QStringLiteral("/thumbnails/") + name + QStringLiteral(".png"));
  item.thumbnailKey = key;
  return item;
}

TEST(LibraryThumbnails, AtMostFourDecodesRunAndCancelledWaitersNeverDecode) {
  testsupport::FakeLibraryPictures pictures;
  CaptureLibraryThumbnails thumbnails{pictures};
  HeldDecoder held;
  pictures.load = [&held](const QString &path, int) { return held.decode(path); };
  QObject context;
  int delivered = 0;
  std::vector<CaptureLibraryThumbnails::Ticket> tickets;
  for (int i = 0; i < 6; ++i)
    tickets.push_back(thumbnails.request(thumbnailItem(QStringLiteral("blue"), QStringLiteral("k%1").arg(i)), &context,
                                         [&](const QImage &) { ++delivered; }));
  ASSERT_TRUE(testsupport::waitUntil([&] { return held.started() == 4; }));
  EXPECT_EQ(thumbnails.runningCount(), 4);
  EXPECT_EQ(thumbnails.waitingCount(), 2);
  thumbnails.cancel(tickets[5]);
  EXPECT_EQ(thumbnails.waitingCount(), 1);
  // A running request cancelled now is not cached when its decode ends.
  thumbnails.cancel(tickets[0]);
  held.release();
  ASSERT_TRUE(testsupport::waitUntil([&] { return thumbnails.runningCount() == 0 && thumbnails.waitingCount() == 0; }));
  EXPECT_EQ(held.finished(), 5);
  EXPECT_EQ(delivered, 4);
  EXPECT_FALSE(thumbnails.cached(QStringLiteral("k0")));
  EXPECT_TRUE(thumbnails.cached(QStringLiteral("k1")));
}

TEST(LibraryThumbnails, CachedKeysAnswerAtOnceAndNewKeysDecodeAgain) {
  testsupport::FakeLibraryPictures pictures;
  CaptureLibraryThumbnails thumbnails{pictures};
  std::atomic<int> decodes = 0;
  // The file reads red, and green once edited (its second decode).
  pictures.load = [&decodes](const QString &, int) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(++decodes == 2 ? Qt::green : Qt::red);
    return image;
  };
  QObject context;
  QImage shown;
  thumbnails.request(thumbnailItem(QStringLiteral("a"), QStringLiteral("/a.png:1.0")), &context, [&](const QImage &image) { shown = image; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return !shown.isNull(); }));
  shown = QImage();
  thumbnails.request(thumbnailItem(QStringLiteral("a"), QStringLiteral("/a.png:1.0")), &context, [&](const QImage &image) { shown = image; });
  EXPECT_FALSE(shown.isNull());  // synchronously, from the cache
  EXPECT_EQ(decodes, 1);
  // The edited file has a new key: its own picture, never the stale one.
  shown = QImage();
  thumbnails.request(thumbnailItem(QStringLiteral("a"), QStringLiteral("/a.png:2.0")), &context, [&](const QImage &image) { shown = image; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return !shown.isNull(); }));
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::green));
  EXPECT_EQ(decodes, 2);
}

// A window waits for these: in the idle class a machine busy on every core
// held them for seconds.
TEST(LibraryThumbnails, DecodesRunAtTheInterfacePriority) {
  testsupport::FakeLibraryPictures pictures;
  CaptureLibraryThumbnails thumbnails{pictures};
  std::atomic<int> lowered = 0;
  std::atomic<int> decodes = 0;
  pictures.load = [&](const QString &, int) {
    if (BackgroundPriority::currentThreadIsLowered()) ++lowered;
    ++decodes;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
  };
  ASSERT_FALSE(BackgroundPriority::currentThreadIsLowered());
  QObject context;
  int shown = 0;
  for (int i = 0; i < 2 * CaptureLibraryThumbnails::kSlots; ++i)
    thumbnails.request(thumbnailItem(QStringLiteral("a"), QStringLiteral("p%1").arg(i)), &context,
                       [&](const QImage &image) { shown += image.isNull() ? 0 : 1; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return shown == 2 * CaptureLibraryThumbnails::kSlots; }));
  EXPECT_EQ(decodes, 2 * CaptureLibraryThumbnails::kSlots);
  EXPECT_EQ(lowered, 0);
}

TEST(LibraryThumbnails, DefaultDecoderKeepsTheLongerSideWithinTheLimit) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/thumbnail-wide.png");
  QImage wide(2000, 500, QImage::Format_RGB32);
  wide.fill(Qt::gray);
  ASSERT_TRUE(wide.save(path));
  CaptureLibraryItem item = thumbnailItem(QStringLiteral("wide"), path + QStringLiteral(":1.0"));
  item.fileURL = QUrl::fromLocalFile(path);
  // The application's image loader.
  const CaptureLibraryPictures pictures;
  const QImage thumbnail = CaptureLibraryThumbnails::decode(pictures, item);
  EXPECT_EQ(thumbnail.size(), QSize(640, 160));
  item.fileURL = QUrl::fromLocalFile(path + QStringLiteral(".missing"));
  EXPECT_TRUE(CaptureLibraryThumbnails::decode(pictures, item).isNull());
}

}  // namespace
