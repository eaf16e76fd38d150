#include "studio/export/StudioMovieExporter.h"

#include "../StudioExportFixtures.h"
#include "RenderFixtures.h"
#include "studio/export/StudioFrameCompositor.h"
#include "support/MovieInspection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace cutout_export_test {

const QSize kCanvas(640, 360);
const QSize kCamera(320, 180);

// An export whose camera is cut out, with no matte movie beside the camera:
// the export segments each camera picture itself.
TEST(CutoutExport, KeepsTheFigureAndDropsItsBackground) {
  QTemporaryDir folder;
  testmovie::Recipe recipe;
  recipe.size = kCanvas;
  recipe.fps = 30;
  recipe.seconds = 1;
  recipe.audio = false;
  const QString screen = exportfixture::writtenMovie(folder.filePath(QStringLiteral("screen.mov")), recipe);
  const QString camera = folder.filePath(QStringLiteral("camera.mov"));
  ASSERT_TRUE(renderfixtures::writeFigureMovie(camera, kCamera, 30, 30));

  RecordingStudioExporter::Configuration plain = exportfixture::plainConfiguration(screen, kCanvas, 1);
  plain.exportSettings.removeAudio = true;
  auto withCamera = plain;
  withCamera.style.camera.isVisible = true;
  withCamera.cameraURL = QUrl::fromLocalFile(camera);
  withCamera.cameraAspect = 16.0 / 9;
  withCamera.cameraLayoutTimeline =
      RecordingCameraLayoutTimeline::build(RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::cutout), {});

  const auto without = StudioMovieExporter::run(plain, {}, nullptr);
  const auto with = StudioMovieExporter::run(withCamera, {}, nullptr);
  ASSERT_TRUE(without) << without.errorMessage().toStdString();
  ASSERT_TRUE(with) << with.errorMessage().toStdString();
  const QList<QImage> screenOnly = movietest::decodePictures(without->toLocalFile());
  const QList<QImage> cutout = movietest::decodePictures(with->toLocalFile());
  QFile::remove(without->toLocalFile());
  QFile::remove(with->toLocalFile());
  ASSERT_EQ(screenOnly.size(), cutout.size());
  ASSERT_GE(cutout.size(), 20);

  StudioFrameCompositor compositor(withCamera, kCanvas, RecordingExportTiming{30, false}, true);
  const auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
  };
  for (const int index : {10, 20}) {
    const double t = index / 30.0;
    const QRectF bubble = compositor.frameLayout(t).layout.bubbleRect;
    const QRectF picture = StudioFrameCompositor::cameraFillRect(QSizeF(kCamera), bubble);
    const QRect area = picture.toAlignedRect().intersected(QRect(QPoint(), kCanvas));
    ASSERT_FALSE(area.isEmpty());
    const double shift = kCamera.height() * 0.05 * std::sin(index * 0.3);
    const QImage source = renderfixtures::figureFrame(kCamera, shift);
    QImage truth(kCamera, QImage::Format_Grayscale8);
    truth.fill(0);
    {
      QPainter painter(&truth);
      painter.fillPath(renderfixtures::figurePath(kCamera, shift), Qt::white);
    }
    const QImage exported = cutout[index].convertToFormat(QImage::Format_RGB32);
    const QImage ground = screenOnly[index].convertToFormat(QImage::Format_RGB32);
    qint64 right = 0;
    qint64 total = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const int cx = std::clamp(int((x + 0.5 - picture.x()) / picture.width() * kCamera.width()), 0, kCamera.width() - 1);
        const int cy = std::clamp(int((y + 0.5 - picture.y()) / picture.height() * kCamera.height()), 0, kCamera.height() - 1);
        const bool person = truth.pixelColor(cx, cy).red() >= 128;
        right += person ? near(exported.pixel(x, y), source.pixel(cx, cy)) : near(exported.pixel(x, y), ground.pixel(x, y));
        ++total;
      }
    const double share = double(right) / double(total);
    std::cout << "cut-out export frame " << index << ": " << share * 100 << " % of the picture's pixels right\n";
    EXPECT_GE(share, 0.9) << "frame " << index;
  }
}

}  // namespace cutout_export_test
