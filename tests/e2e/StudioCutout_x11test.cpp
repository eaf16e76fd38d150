// A recording with a camera movie whose edit shows the camera cut out: the
// application's render of its final video cuts the person out of the camera
// picture and drops the room behind them, against the built application and
// the test X server.
#include "GlimmoraProcess.h"

#include "studio/document/RecordingEditDocument.h"

#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

const QColor kSkin(225, 170, 140);
const QColor kRoom(70, 120, 190);

QString cutoutProjectsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }

bool cutoutIntent(const QString &method) {
  QDBusInterface intents(kService, QStringLiteral("/app/glimmora/Glimmora"), QStringLiteral("app.glimmora.Intents"));
  intents.setTimeout(30000);
  QDBusPendingCall call = intents.asyncCall(method);
  if (!testsupport::waitUntil([&] { return call.isFinished(); }, 30000)) return false;
  return !call.isError();
}

// A camera movie of a person-like figure on a plain blue room, 2 s at 30 pictures a second.
bool writeCutoutCamera(const QString &path) {
  QTemporaryDir frames;
  for (int i = 0; i < 60; ++i) {
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(kRoom);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSkin);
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

// The edit of the project: the camera shown, cut out.
bool writeCutoutEdit(const QString &path) {
  RecordingStudioStyle style;
  style.camera.isVisible = true;
  style.camera.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::cutout);
  RecordingEditDocument document;
  document.style = style;
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(document.toJson()).toJson()) > 0;
}

TEST(StudioCutout, TheFinalVideoShowsThePersonWithoutTheRoom) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": false,)"
                R"( "afterCapture.recording.openVideoEditor": false, "afterCapture.recording.showOverlay": true,)"
                R"( "afterCapture.recording.save": false})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
  ASSERT_TRUE(cutoutIntent(QStringLiteral("StartScreenRecording")));
  pause(1500);
  ASSERT_TRUE(cutoutIntent(QStringLiteral("StopScreenRecording")));
  QString project;
  ASSERT_TRUE(testsupport::waitUntil([&] {
    const QStringList names = QDir(cutoutProjectsFolder()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
    if (names.size() != 1) return false;
    project = cutoutProjectsFolder() + QLatin1Char('/') + names.first();
    return QFileInfo::exists(project + QStringLiteral("/capture.json"));
  }, 20000));
  ASSERT_TRUE(writeCutoutCamera(project + QStringLiteral("/camera.mov")));
  ASSERT_TRUE(writeCutoutEdit(project + QStringLiteral("/edit.json")));

  // Copying from the shelf renders the final video first, through the export's compositor.
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Shelf"), 15000));
  const QStringList shelves = visibleWindows(QStringLiteral("Glimmora Shelf"));
  ASSERT_FALSE(shelves.isEmpty());
  const QRect panel = windowGeometry(shelves.first());
  const QRect card(panel.x() + 28, panel.bottom() + 1 - 24 - 118, 168, 118);
  // The card, not the column: the mascot stands at the same edge and moves on.
  screenSettles(card, 300);
  xdotool({QStringLiteral("mousemove"), QString::number(card.center().x()), QString::number(card.center().y())});
  pause(500);
  xdotool({QStringLiteral("mousemove"), QString::number(card.x() + 40), QString::number(card.y() + 59)});
  pause(400);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  const QString finalVideo = project + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QStringLiteral(".mp4");
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(project + QStringLiteral("/render.json")); }, 180000));
  ASSERT_TRUE(QFileInfo::exists(finalVideo));

  // A picture from the middle of the final video.
  QTemporaryDir out;
  const QString still = out.filePath(QStringLiteral("still.png"));
  run(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-ss"),
                                 QStringLiteral("0.8"), QStringLiteral("-i"), finalVideo, QStringLiteral("-frames:v"),
                                 QStringLiteral("1"), still});
  const QImage picture(still);
  ASSERT_FALSE(picture.isNull());
  picture.save(testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/studio-cutout-final-video.png"));
  const auto near = [](QRgb pixel, const QColor &colour) {
    return std::abs(qRed(pixel) - colour.red()) < 30 && std::abs(qGreen(pixel) - colour.green()) < 30 &&
           std::abs(qBlue(pixel) - colour.blue()) < 30;
  };
  qint64 skin = 0;
  qint64 room = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      skin += near(picture.pixel(x, y), kSkin);
      room += near(picture.pixel(x, y), kRoom);
    }
  const double pixels = double(picture.width()) * picture.height();
  EXPECT_GT(skin / pixels, 0.02) << "the person is in the picture";
  EXPECT_LT(room / pixels, 0.002) << "the room behind them is not";
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace
