// A recording whose camera is shown cut out opens in the Studio: the
// application keeps the camera's person mattes as a matte movie beside the
// camera movie, and an export from the Studio window cuts the person out with
// them, against the built application and the test X server.
#include "GlimmoraProcess.h"

#include "studio/document/RecordingEditDocument.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace e2e;

namespace e2e_matte_movie {

const QColor kFigure(225, 170, 140);
const QColor kRoom(70, 120, 190);

QString recordingsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }

QString onlyProject() {
  const QStringList names = QDir(recordingsFolder()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? recordingsFolder() + QLatin1Char('/') + names.first() : QString();
}

// A camera movie of a person-like figure swaying on a plain room, 2 s at 30 pictures a second.
bool writeFigureCamera(const QString &path) {
  QTemporaryDir frames;
  for (int i = 0; i < 60; ++i) {
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(kRoom);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFigure);
    const double shift = 9 * std::sin(i * 0.3);
    painter.drawEllipse(QPointF(160 + shift, 65), 25, 32);
    painter.drawRoundedRect(QRectF(160 + shift - 58, 104, 116, 90), 22, 22);
    painter.end();
    if (!image.save(frames.filePath(QStringLiteral("f%1.png").arg(i, 3, 10, QLatin1Char('0'))))) return false;
  }
  int status = -1;
  run(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                 QStringLiteral("-framerate"), QStringLiteral("30"), QStringLiteral("-i"),
                                 frames.filePath(QStringLiteral("f%03d.png")), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                 QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path},
      &status);
  return status == 0 && QFileInfo::exists(path);
}

bool writeCutoutEdit(const QString &path) {
  RecordingStudioStyle style;
  style.camera.isVisible = true;
  style.camera.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::cutout);
  RecordingEditDocument document;
  document.style = style;
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(document.toJson()).toJson()) > 0;
}

QString studioWindow() {
  const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^Recording ")});
  return out.isEmpty() ? QString() : out.split(QLatin1Char('\n')).first();
}

// The shares of a picture's pixels near the figure's and near the room's colour.
std::pair<double, double> figureAndRoom(const QImage &picture) {
  const auto near = [](QRgb pixel, const QColor &colour) {
    return std::abs(qRed(pixel) - colour.red()) < 30 && std::abs(qGreen(pixel) - colour.green()) < 30 &&
           std::abs(qBlue(pixel) - colour.blue()) < 30;
  };
  qint64 figure = 0;
  qint64 room = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      figure += near(picture.pixel(x, y), kFigure);
      room += near(picture.pixel(x, y), kRoom);
    }
  const double pixels = double(picture.width()) * picture.height();
  return {figure / pixels, room / pixels};
}

TEST(StudioMatteMovie, TheStudioWritesTheMatteMovieAndItsExportCutsThePersonOutWithIt) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  const QString exportFolder = testsupport::sandboxHome() + QStringLiteral("/Pictures/Glimmora");
  QDir(exportFolder).removeRecursively();
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": false,)"
                R"( "poboEnabled": false, "poboSideTab": false,)"
                R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false,)"
                R"( "afterCapture.recording.save": false, "recordingExportDefaultsMovedToHEVC": true,)"
                R"( "recordingExportDefaultSettings": "{\"quality\":\"High\",\"speed\":\"Ultrafast\",)"
                R"(\"codec\":\"H.264\",\"resolution\":\"480p\",\"removeAudio\":true,\"frameRate\":\"30 fps\"}"})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(onlyProject() + QStringLiteral("/screen.mov")); }, 15000));
  // The camera movie and the cut-out edit are in the project when the Studio opens it.
  const QString project = onlyProject();
  const QString camera = project + QStringLiteral("/camera.mov");
  ASSERT_TRUE(writeFigureCamera(camera));
  ASSERT_TRUE(writeCutoutEdit(project + QStringLiteral("/edit.json")));
  pause(1000);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());

  ASSERT_TRUE(testsupport::waitUntil([] { return !studioWindow().isEmpty(); }, 20000));
  // The matte movie appears beside the camera movie, written under its partial name first.
  const QString matte = project + QStringLiteral("/camera-matte-v1.mov");
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(matte); }, 120000))
      << QDir(project).entryList().join(QStringLiteral(", ")).toStdString();
  EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/camera-matte.partial.mov")));
  EXPECT_GE(QFileInfo(matte).lastModified(), QFileInfo(camera).lastModified());
  const QString frames = run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                                         QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                                         QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"),
                                                         QStringLiteral("-of"), QStringLiteral("csv=p=0"), matte});
  EXPECT_GE(frames.trimmed().toInt(), 50) << "a matte for (nearly) every camera picture";

  // One matte picture: white where the figure stands, black in the room.
  QTemporaryDir out;
  const QString mattePicture = out.filePath(QStringLiteral("matte.png"));
  run(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                                 matte, QStringLiteral("-frames:v"), QStringLiteral("1"), mattePicture});
  const QImage mask = QImage(mattePicture).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_FALSE(mask.isNull());
  EXPECT_GT(qGray(mask.pixel(mask.width() / 2, mask.height() * 65 / 180)), 160) << "the head";
  EXPECT_LT(qGray(mask.pixel(mask.width() / 10, mask.height() / 5)), 90) << "the room";

  // The export from the Studio window reads that matte movie.
  const QString window = studioWindow();
  activateAndSettle(window);
  screenshot(QStringLiteral("studio-matte-movie-window"));
  const QImage beforeOptions = screenPicture(clientArea(window));
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")});
  screenChanges(clientArea(window), beforeOptions);
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  const QString exported = exportFolder + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QStringLiteral(".mp4");
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        return !run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                                QStringLiteral("stream=codec_type"), QStringLiteral("-of"),
                                                QStringLiteral("csv=p=0"), exported})
                    .isEmpty();
      },
      120000))
      << QDir(exportFolder).entryList().join(QStringLiteral(", ")).toStdString();
  pause(1000);
  // The export did not make the matte movie stale or replace it.
  EXPECT_TRUE(QFileInfo::exists(matte));

  const QString still = out.filePath(QStringLiteral("still.png"));
  run(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-ss"),
                                 QStringLiteral("0.6"), QStringLiteral("-i"), exported, QStringLiteral("-frames:v"),
                                 QStringLiteral("1"), still});
  const QImage picture(still);
  ASSERT_FALSE(picture.isNull());
  picture.save(testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/studio-matte-movie-export.png"));
  const auto [figure, room] = figureAndRoom(picture);
  EXPECT_GT(figure, 0.02) << "the person is in the exported picture";
  EXPECT_LT(room, 0.002) << "the room behind them is not";
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace e2e_matte_movie
