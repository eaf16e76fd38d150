#include "platform/SerialImageOps.h"

#include "platform/BackgroundPriority.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <utility>

namespace {

// Photo-like: smooth gradients under fine noise, with a few hard edges.
QImage photoLike(QSize size, QImage::Format format, unsigned seed = 7) {
  QImage image(size, QImage::Format_ARGB32);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-12, 12);
  for (int y = 0; y < size.height(); ++y) {
    QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int r = std::clamp(x * 255 / size.width() + noise(random), 0, 255);
      const int g = std::clamp(y * 255 / size.height() + noise(random), 0, 255);
      const int b = ((x / 37 + y / 23) % 2) ? 230 : 20;
      const int a = std::clamp(128 + (x - y) % 200, 0, 255);
      row[x] = qRgba(r, g, b, a);
    }
  }
  return image.convertToFormat(format);
}

// Runs `work` on a new thread lowered as the library's workers are, and waits.
void onALoweredThread(const std::function<void()> &work) {
  std::thread([&] {
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::shown);
    work();
  }).join();
}

// Every thread of Qt's global pool waits while it lives: work handed to the
// pool meanwhile waits too.
class HeldGlobalPool {
 public:
  HeldGlobalPool() {
    QThreadPool &pool = *QThreadPool::globalInstance();
    m_count = pool.maxThreadCount();
    for (int i = 0; i < m_count; ++i)
      pool.start([this] {
        m_started.release();
        m_go.acquire();
      });
    m_started.acquire(m_count);
  }
  ~HeldGlobalPool() { release(); }
  void release() {
    m_go.release(std::exchange(m_count, 0));
    QThreadPool::globalInstance()->waitForDone();
  }

 private:
  int m_count = 0;
  QSemaphore m_started;
  QSemaphore m_go;
};

// Whether `work`, on a lowered thread, finishes while the global pool is held.
bool finishesWithoutTheGlobalPool(const std::function<void()> &work) {
  HeldGlobalPool held;
  QSemaphore done;
  std::thread worker([&] {
    BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::shown);
    work();
    done.release();
  });
  const bool finished = done.tryAcquire(1, 20000);
  held.release();
  worker.join();
  return finished;
}

int largestChannelDifference(const QImage &a, const QImage &b) {
  // Premultiplied: nearly clear pixels differ in what cannot be seen.
  const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  int largest = 0;
  for (int y = 0; y < first.height(); ++y) {
    const uchar *p = first.constScanLine(y);
    const uchar *q = second.constScanLine(y);
    for (int i = 0; i < first.width() * 4; ++i) largest = std::max(largest, std::abs(int(p[i]) - int(q[i])));
  }
  return largest;
}

TEST(SerialImageOps, ALoweredThreadsLargeImageWorkNeverWaitsForQtsGlobalPool) {
  const QImage large = photoLike(QSize(1200, 800), QImage::Format_ARGB32);
  {
    // The fault: Qt's own conversion hands parts to the pool and waits for them.
    HeldGlobalPool held;
    QSemaphore done;
    std::thread worker([&] {
      BackgroundPriority::lowerCurrentThread(BackgroundPriority::Work::shown);
      (void)large.convertToFormat(QImage::Format_RGB888);
      done.release();
    });
    EXPECT_FALSE(done.tryAcquire(1, 300));
    held.release();
    worker.join();
  }
  EXPECT_TRUE(finishesWithoutTheGlobalPool([&] { (void)SerialImageOps::converted(large, QImage::Format_Grayscale8); }));
  EXPECT_TRUE(finishesWithoutTheGlobalPool([&] { (void)SerialImageOps::converted(large, QImage::Format_RGB888); }));
  EXPECT_TRUE(finishesWithoutTheGlobalPool([&] { (void)SerialImageOps::smoothlyScaled(large, QSize(300, 200)); }));
  EXPECT_TRUE(finishesWithoutTheGlobalPool([&] { (void)SerialImageOps::smoothlyScaled(large, QSize(2400, 1600)); }));
  EXPECT_TRUE(finishesWithoutTheGlobalPool([&] {
    QImage flattened(large.size(), QImage::Format_RGB32);
    flattened.fill(Qt::white);
    SerialImageOps::paint(flattened, [&](QPainter &painter) { painter.drawImage(0, 0, large); });
  }));
}

TEST(SerialImageOps, AConversionOnALoweredThreadHasQtsPixelsAndMetadata) {
  struct Case {
    QImage::Format from;
    QImage::Format to;
    int width;
  };
  // Odd widths leave padding at the ends of three-byte and one-byte rows.
  const Case cases[] = {
      {QImage::Format_ARGB32, QImage::Format_Grayscale8, 1201},
      {QImage::Format_RGB32, QImage::Format_RGB888, 1203},
      {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, 640},
      {QImage::Format_RGB888, QImage::Format_RGB32, 999},
      {QImage::Format_Grayscale8, QImage::Format_RGB32, 1501},
      {QImage::Format_Indexed8, QImage::Format_ARGB32_Premultiplied, 1001},
  };
  for (const Case &c : cases) {
    QImage source = photoLike(QSize(c.width, 700), c.from);
    source.setDotsPerMeterX(5905);
    source.setDotsPerMeterY(3937);
    source.setText(QStringLiteral("Comment"), QStringLiteral("kept"));
    source.setDevicePixelRatio(2);
    const QImage expected = source.convertToFormat(c.to);
    QImage seen;
    onALoweredThread([&] { seen = SerialImageOps::converted(source, c.to); });
    SCOPED_TRACE(testing::Message() << "from " << c.from << " to " << c.to);
    ASSERT_EQ(seen.format(), c.to);
    ASSERT_EQ(seen.size(), expected.size());
    for (int y = 0; y < seen.height(); ++y)
      ASSERT_EQ(std::memcmp(seen.constScanLine(y), expected.constScanLine(y), size_t(seen.width() * seen.depth() / 8)), 0)
          << "row " << y;
    EXPECT_EQ(seen.dotsPerMeterX(), 5905);
    EXPECT_EQ(seen.dotsPerMeterY(), 3937);
    EXPECT_EQ(seen.text(QStringLiteral("Comment")), QStringLiteral("kept"));
    EXPECT_EQ(seen.devicePixelRatio(), 2);
  }
}

TEST(SerialImageOps, AScaleOnALoweredThreadLooksLikeQtsAndAveragesWhatItReduces) {
  struct Case {
    QImage::Format format;
    QSize from;
    QSize to;
  };
  const Case cases[] = {
      {QImage::Format_RGB32, {1920, 1080}, {512, 288}},
      {QImage::Format_ARGB32_Premultiplied, {1000, 700}, {333, 97}},
      {QImage::Format_Grayscale8, {900, 600}, {1800, 1200}},
      {QImage::Format_RGB32, {800, 500}, {1000, 300}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.width() << "x" << c.from.height() << " to " << c.to.width() << "x"
                                    << c.to.height());
    const QImage source = photoLike(c.from, c.format);
    const QImage expected = source.scaled(c.to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage seen;
    onALoweredThread([&] { seen = SerialImageOps::smoothlyScaled(source, c.to); });
    ASSERT_EQ(seen.size(), c.to);
    EXPECT_EQ(seen.format(), expected.format());
    // Rounded apart, by a level or two.
    EXPECT_LE(largestChannelDifference(seen, expected), 2);
  }
  // Black and white columns one pixel wide reduce to their even mix, not to
  // one of them.
  QImage stripes(1024, 512, QImage::Format_RGB32);
  for (int y = 0; y < stripes.height(); ++y)
    for (int x = 0; x < stripes.width(); ++x) stripes.setPixel(x, y, x % 2 ? 0xffffffff : 0xff000000);
  QImage reduced;
  onALoweredThread([&] { reduced = SerialImageOps::smoothlyScaled(stripes, QSize(100, 50)); });
  for (int x = 0; x < reduced.width(); ++x) EXPECT_NEAR(qGray(reduced.pixel(x, 25)), 128, 3) << "column " << x;
}

TEST(SerialImageOps, PaintingInBandsOnALoweredThreadDrawsWhatOnePainterDraws) {
  const QImage picture = photoLike(QSize(700, 500), QImage::Format_ARGB32);
  const auto compare = [](const std::function<void(QPainter &)> &draw) {
    QImage expected(720, 540, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
      QPainter painter(&expected);
      draw(painter);
    }
    QImage seen(720, 540, QImage::Format_RGB32);
    seen.fill(Qt::white);
    onALoweredThread([&] { SerialImageOps::paint(seen, draw); });
    return largestChannelDifference(seen, expected);
  };
  // Pictures, plain and scaled, come out the same.
  EXPECT_EQ(compare([&](QPainter &painter) { painter.drawImage(10, 20, picture); }), 0);
  EXPECT_EQ(compare([&](QPainter &painter) {
              painter.setRenderHint(QPainter::SmoothPixmapTransform);
              painter.scale(1.37, 0.81);
              painter.drawImage(QPointF(3, 7), picture);
            }),
            0);
  // Smoothed edges are worked out per band, to within a few levels.
  EXPECT_LE(compare([&](QPainter &painter) {
              painter.setRenderHint(QPainter::Antialiasing);
              painter.setBrush(QColor(200, 30, 90, 180));
              painter.drawEllipse(QRectF(50.5, 33.25, 400, 300));
              painter.setPen(QPen(Qt::darkBlue, 3.5));
              painter.drawLine(QPointF(0, 0), QPointF(719, 539));
            }),
            6);
}

TEST(SerialImageOps, OnAThreadAtNormalPriorityTheyAreQtsOwnCalls) {
  if (BackgroundPriority::currentThreadIsLowered()) GTEST_SKIP() << "the tests run lowered";
  const QImage source = photoLike(QSize(1000, 700), QImage::Format_ARGB32);
  EXPECT_EQ(SerialImageOps::converted(source, QImage::Format_Grayscale8), source.convertToFormat(QImage::Format_Grayscale8));
  EXPECT_EQ(SerialImageOps::smoothlyScaled(source, QSize(333, 97)),
            source.scaled(QSize(333, 97), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace
