#include "library/CaptureLibraryThumbnails.h"
#include "support/FakeLibraryServices.h"
#include "library/widgets/LibraryCellDelegate.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A widget that draws one capture's thumbnail over its whole area, the way a cell does.
class TileHostWidget final : public QWidget {
public:
  TileHostWidget(CaptureLibraryThumbnails &thumbnails, CaptureLibraryItem item)
      : m_thumbnails(thumbnails), m_item(std::move(item)) {}

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    LibraryCellDelegate::paintThumbnail(m_thumbnails, painter, QRectF(rect()), 10, m_item, this);
  }

private:
  CaptureLibraryThumbnails &m_thumbnails;
  CaptureLibraryItem m_item;
};

CaptureLibraryItem tileItem(const QString &key) {
  CaptureLibraryItem item;
  item.id = key;
  item.name = key;
  item.thumbnailKey = key;
  return item;
}

bool tileIsRed(const QColor &color) { return color.red() > 200 && color.green() < 60 && color.blue() < 60; }

TEST(LibraryCellTiles, AThumbnailArrivesFittedAndRoundedInEverySizeItIsDrawnAt) {
  testsupport::FakeLibraryPictures pictures;
  CaptureLibraryThumbnails thumbnails{pictures};
  // Wider than the cells: fitted, it leaves ground above and below.
  pictures.load = [](const QString &, int) {
    QImage image(640, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
  };
  const QString key = QStringLiteral("/tiles/red.png:%1").arg(QDateTime::currentMSecsSinceEpoch());
  TileHostWidget small(thumbnails, tileItem(key));
  TileHostWidget large(thumbnails, tileItem(key));
  small.resize(120, 90);
  large.resize(240, 180);
  small.show();
  large.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return tileIsRed(small.grab().toImage().pixelColor(60, 45)); }));
  ASSERT_TRUE(testsupport::waitUntil([&] { return tileIsRed(large.grab().toImage().pixelColor(120, 90)); }));
  for (TileHostWidget *host : {&small, &large}) {
    const QImage shown = host->grab().toImage();
    const int w = shown.width();
    const int h = shown.height();
    EXPECT_FALSE(tileIsRed(shown.pixelColor(w / 2, 3))) << "ground above the fitted picture, at " << w;
    EXPECT_FALSE(tileIsRed(shown.pixelColor(w / 2, h - 3))) << "ground below it";
    EXPECT_TRUE(tileIsRed(shown.pixelColor(2, h / 2))) << "the picture spans the width";
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::white)) << "rounded corners let the cell show through";
  }
  // Another cell of the same size draws the composed tile at once, on its first paint.
  TileHostWidget again(thumbnails, tileItem(key));
  again.resize(120, 90);
  EXPECT_TRUE(tileIsRed(again.grab().toImage().pixelColor(60, 45)));
}

// How many pixels of `area` differ clearly from the colour at its top left corner.
int inkIn(const QImage &image, const QRect &area) {
  const QColor ground = image.pixelColor(area.topLeft());
  int ink = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) + std::abs(c.blue() - ground.blue()) > 60) ++ink;
    }
  return ink;
}

// A file that gives no picture is decoded once, however often its tile is
// drawn, and shows its kind's symbol; a recording says it cannot be read.
TEST(LibraryCellTiles, AFileWithoutAPictureIsAskedForOnceAndShowsWhyItHasNone) {
  testsupport::FakeLibraryPictures pictures;
  CaptureLibraryThumbnails thumbnails{pictures};
  std::atomic<int> decodes = 0;
  pictures.load = [&decodes](const QString &, int) {
    ++decodes;
    return QImage();
  };
  pictures.frame = [&decodes](const QString &, double, int) {
    ++decodes;
    return QImage();
  };
  const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
  CaptureLibraryItem recording = tileItem(QStringLiteral("/tiles/broken.mov:") + stamp);
  recording.isVideo = true;
  const CaptureLibraryItem image = tileItem(QStringLiteral("/tiles/broken.png:") + stamp);
  TileHostWidget recordingTile(thumbnails, recording);
  TileHostWidget imageTile(thumbnails, image);
  for (TileHostWidget *host : {&recordingTile, &imageTile}) {
    host->resize(158, 109);
    host->show();
  }
  ASSERT_TRUE(testsupport::waitUntil([&] { return decodes >= 2; }));
  // Every repaint asks for the tile again.
  for (int i = 0; i < 20; ++i) {
    recordingTile.repaint();
    imageTile.repaint();
    QCoreApplication::processEvents();
  }
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_EQ(decodes, 2);
  const QImage recordingShown = recordingTile.grab().toImage();
  const QImage imageShown = imageTile.grab().toImage();
  const QRect symbol(64, 30, 30, 22);
  const QRect text(10, 64, 138, 10);
  EXPECT_GT(inkIn(recordingShown, symbol), 20) << "the video symbol";
  EXPECT_GT(inkIn(recordingShown, text), 100) << "the sentence below it";
  EXPECT_GT(inkIn(imageShown, QRect(64, 44, 30, 22)), 20) << "the photo symbol";
  EXPECT_EQ(inkIn(imageShown, text), 0) << "an image says nothing";
}

// Pictures of few colours come as palette or one-bit images: they draw in their own colours, not dithered.
TEST(LibraryCellTiles, PaletteAndOneBitPicturesKeepTheirColours) {
  testsupport::FakeLibraryPictures pictures;
  CaptureLibraryThumbnails thumbnails{pictures};
  for (const QImage::Format format : {QImage::Format_Indexed8, QImage::Format_Mono}) {
    pictures.load = [format](const QString &, int) {
      QImage image(640, 400, format);
      image.setColorTable({qRgb(255, 0, 0), qRgb(255, 255, 255)});
      image.fill(0);
      return image;
    };
    const QString key = QStringLiteral("/tiles/palette-%1.png:%2").arg(int(format)).arg(QDateTime::currentMSecsSinceEpoch());
    TileHostWidget host(thumbnails, tileItem(key));
    host.resize(160, 100);
    host.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return tileIsRed(host.grab().toImage().pixelColor(80, 50)); })) << int(format);
    const QImage shown = host.grab().toImage();
    for (const QPoint at : {QPoint(40, 30), QPoint(41, 30), QPoint(120, 70), QPoint(121, 71)})
      EXPECT_TRUE(tileIsRed(shown.pixelColor(at))) << int(format) << " at " << at.x() << "," << at.y();
  }
}

}  // namespace
