#include "studio/export/StudioMovieExporter.h"

#include "../StudioExportFixtures.h"
#include "RenderFixtures.h"
#include "studio/export/CameraFrameFeed.h"
#include "studio/render/StudioFrameCompositor.h"
#include "studio/render/StudioCameraMatteMovie.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioCameraMatteTrack.h"
#include "studio/render/StudioRenderOpsModule.h"
#include "support/LogCapture.h"
#include "support/MovieInspection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace cutout_export_test {

const QSize kCanvas(640, 360);
const QSize kCamera(320, 180);

// How much of the exported picture around the camera is right: the figure's
// pixels where it stands, the screen-only export's pixels elsewhere.
double cutoutShare(const QImage &exportedFrame, const QImage &screenOnlyFrame, const RecordingStudioExporter::Configuration &configuration,
                   int index) {
  StudioFrameCompositor compositor(configuration, kCanvas, RecordingExportTiming{30, false}, true);
  const auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
  };
  const double t = index / 30.0;
  const QRectF bubble = compositor.frameLayout(t).layout.bubbleRect;
  const QRectF picture = StudioFrameCompositor::cameraFillRect(QSizeF(kCamera), bubble);
  const QRect area = picture.toAlignedRect().intersected(QRect(QPoint(), kCanvas));
  if (area.isEmpty()) return 0;
  const double shift = kCamera.height() * 0.05 * std::sin(index * 0.3);
  const QImage source = renderfixtures::figureFrame(kCamera, shift);
  QImage truth(kCamera, QImage::Format_Grayscale8);
  truth.fill(0);
  {
    QPainter painter(&truth);
    painter.fillPath(renderfixtures::figurePath(kCamera, shift), Qt::white);
  }
  const QImage exported = exportedFrame.convertToFormat(QImage::Format_RGB32);
  const QImage ground = screenOnlyFrame.convertToFormat(QImage::Format_RGB32);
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
  return double(right) / double(total);
}

// An export whose camera is cut out: with no matte movie beside the camera the
// export's matte track segments the camera movie; with one, it reads the
// mattes from it. Either way the figure stays and its background goes.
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
  ASSERT_TRUE(without) << without.errorMessage().toStdString();
  const QList<QImage> screenOnly = movietest::decodePictures(without->toLocalFile());
  QFile::remove(without->toLocalFile());

  for (const bool matteMovie : {false, true}) {
    SCOPED_TRACE(matteMovie ? "from the matte movie" : "segmented");
    if (matteMovie) {
      auto generator = render::StudioCameraMatteGenerator::create(render::studioRenderOps(), nullptr);
      ASSERT_TRUE(generator);
      const std::atomic<bool> cancel{false};
      ASSERT_TRUE(render::StudioCameraMatteMovie::generate(camera, *generator, cancel));
    }
    std::optional<Result<QUrl>> with;
    {
      const testsupport::LogCapture log;
      with = StudioMovieExporter::run(withCamera, {}, nullptr);
      EXPECT_TRUE(log.contains(QStringLiteral("glimmora.studio.export"), matteMovie ? QStringLiteral("mattes from the matte movie")
                                                                                      : QStringLiteral("mattes segmented")));
      EXPECT_FALSE(log.contains(QStringLiteral("glimmora.studio.export"), QStringLiteral("trackMattes=0 ")))
          << "the mattes came from the track";
    }
    ASSERT_TRUE(*with) << with->errorMessage().toStdString();
    const QList<QImage> cutout = movietest::decodePictures((*with)->toLocalFile());
    QFile::remove((*with)->toLocalFile());
    ASSERT_EQ(screenOnly.size(), cutout.size());
    ASSERT_GE(cutout.size(), 20);
    for (const int index : {10, 20}) {
      const double share = cutoutShare(cutout[index], screenOnly[index], withCamera, index);
      std::cout << "cut-out export frame " << index << ": " << share * 100 << " % of the picture's pixels right\n";
      EXPECT_GE(share, 0.9) << "frame " << index;
    }
  }
}

// The compositor draws a cut-out frame with the matte the track hands it for
// the camera picture's exact time, through the camera renderer (with the
// matte's own shadow) or, when told to use the processor only, through its own
// drawing; both keep the figure and drop the room.
TEST(CutoutExport, TheCompositorDrawsTheTracksMatteWithEitherDrawing) {
  QTemporaryDir folder;
  const QString camera = folder.filePath(QStringLiteral("camera.mov"));
  ASSERT_TRUE(renderfixtures::writeFigureMovie(camera, kCamera, 12, 30));
  {
    auto generator = render::StudioCameraMatteGenerator::create(render::studioRenderOps(), nullptr);
    ASSERT_TRUE(generator);
    const std::atomic<bool> cancel{false};
    ASSERT_TRUE(render::StudioCameraMatteMovie::generate(camera, *generator, cancel));
  }
  RecordingStudioExporter::Configuration configuration =
      exportfixture::plainConfiguration(folder.filePath(QStringLiteral("screen.mov")), kCanvas, 1);
  configuration.style.camera.isVisible = true;
  configuration.cameraURL = QUrl::fromLocalFile(camera);
  configuration.cameraAspect = 16.0 / 9;
  configuration.cameraLayoutTimeline =
      RecordingCameraLayoutTimeline::build(RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::cutout), {});
  const QColor screenColour(20, 200, 60);
  QImage screen(kCanvas, QImage::Format_ARGB32_Premultiplied);
  screen.fill(screenColour);

  for (const bool processorOnly : {false, true}) {
    SCOPED_TRACE(processorOnly ? "processor only" : "renderers allowed");
    auto feed = CameraFrameFeed::open(camera, 0, {}, nullptr);
    ASSERT_TRUE(feed && *feed);
    const auto picture = (*feed)->latestFrame(0.2);
    ASSERT_TRUE(picture);
    // The track is asked for a time inside the picture's interval; it answers at the picture's own time.
    auto mattes = render::StudioCameraMatteTrack::open(
        camera, std::chrono::microseconds(0), {std::chrono::microseconds(200'000)},
        render::StudioCameraMatteGenerator::create(render::studioRenderOps(), nullptr));
    ASSERT_TRUE(mattes);
    EXPECT_TRUE(mattes->readsMatteMovie());
    StudioFrameCompositor::Switches switches;
    switches.forceProcessor = processorOnly;
    StudioFrameCompositor compositor(configuration, kCanvas, RecordingExportTiming{30, false}, true, switches);
    compositor.setCameraMattes(std::move(mattes));
    StudioFrameCompositor::Frame frame;
    frame.screen = screen;
    frame.camera = picture->image;
    frame.cameraTime = picture->time;
    frame.cameraMicros = picture->micros;
    frame.editorTime = 0.2;
    frame.sourceTime = 0.2;
    const QImage composed = compositor.compose(frame).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(compositor.statistics().trackMattes, 1);
    EXPECT_EQ(compositor.statistics().segmentedMattes, 0);
    EXPECT_EQ(compositor.statistics().rendererCameraFrames, processorOnly ? 0 : 1) << "the person is the camera renderer's";

    const QRectF bubble = compositor.frameLayout(0.2).layout.bubbleRect;
    const QRectF placed = StudioFrameCompositor::cameraFillRect(QSizeF(kCamera), bubble);
    const double shift = kCamera.height() * 0.05 * std::sin(std::llround(picture->time * 30) * 0.3);
    const auto at = [&](QPointF camera) {
      return QPoint(int(placed.x() + camera.x() / kCamera.width() * placed.width()),
                    int(placed.y() + camera.y() / kCamera.height() * placed.height()));
    };
    const QPoint face = at(QPointF(kCamera.width() / 2.0 + shift, kCamera.height() * 0.36));
    const QPoint room = at(QPointF(kCamera.width() * 0.12, kCamera.height() * 0.3));
    ASSERT_TRUE(QRect(QPoint(), kCanvas).contains(face) && QRect(QPoint(), kCanvas).contains(room));
    const QColor skin = composed.pixelColor(face);
    EXPECT_NEAR(skin.red(), 225, 30) << "the figure stays";
    EXPECT_NEAR(skin.blue(), 140, 30);
    const QColor behind = composed.pixelColor(room);
    EXPECT_NEAR(behind.green(), screenColour.green(), 40) << "the room goes: the screen shows";
    EXPECT_LT(behind.blue(), 120);
  }
}

}  // namespace cutout_export_test
