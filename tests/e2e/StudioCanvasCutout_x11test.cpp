// A recording whose camera is shown cut out opens in the Studio, and the
// canvas shows the person cut out of the live camera picture where the bubble
// is, without the wall behind them, against the built application and the
// test X server.
#include "GlimmoraProcess.h"

#include "studio/document/RecordingEditDocument.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace e2e;

namespace e2e_canvas_cutout {

const QColor kPerson(225, 170, 140);
const QColor kBackdrop(70, 120, 190);

QString projectsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }

QString theProject() {
  const QStringList names = QDir(projectsFolder()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? projectsFolder() + QLatin1Char('/') + names.first() : QString();
}

// A camera movie of a person-like figure swaying in front of a plain wall, 2 s at 30 pictures a second.
bool writePersonCamera(const QString &path) {
  QTemporaryDir frames;
  for (int i = 0; i < 60; ++i) {
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(kBackdrop);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPerson);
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

bool writeCutoutLook(const QString &path) {
  RecordingStudioStyle style;
  style.camera.isVisible = true;
  style.camera.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::cutout);
  RecordingEditDocument document;
  document.style = style;
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(document.toJson()).toJson()) > 0;
}

struct Counts {
  qint64 person = 0;
  qint64 backdrop = 0;
};

// Pixels near the person's and near the wall's colour in `area` of the screen.
Counts countColours(const QString &name, const QRect &area) {
  screenshot(name);
  const QImage screen(testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png"));
  const auto near = [](QRgb pixel, const QColor &colour) {
    return std::abs(qRed(pixel) - colour.red()) < 30 && std::abs(qGreen(pixel) - colour.green()) < 30 &&
           std::abs(qBlue(pixel) - colour.blue()) < 30;
  };
  Counts counts;
  const QRect inside = area.intersected(screen.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      counts.person += near(screen.pixel(x, y), kPerson);
      counts.backdrop += near(screen.pixel(x, y), kBackdrop);
    }
  return counts;
}

TEST(StudioCanvasCutout, TheCanvasShowsThePersonWithoutTheWallWhereTheBubbleIs) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": false,)"
                R"( "poboEnabled": false, "poboSideTab": false,)"
                R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false,)"
                R"( "afterCapture.recording.save": false})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(theProject() + QStringLiteral("/screen.mov")); }, 15000));
  // The camera movie and the cut-out look are in the project when the Studio opens it.
  const QString project = theProject();
  ASSERT_TRUE(writePersonCamera(project + QStringLiteral("/camera.mov")));
  ASSERT_TRUE(writeCutoutLook(project + QStringLiteral("/edit.json")));
  pause(1000);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());

  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  const QString window = studioMainWindow();
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  pause(2500);
  const QRect frame = windowGeometry(window);
  // The canvas: the window left of the inspector column, above the timeline.
  const QRect canvas(frame.left(), frame.top() + 40, frame.width() - 340, frame.height() * 6 / 10);
  Counts counts;
  ASSERT_TRUE(testsupport::waitUntil([&] {
    counts = countColours(QStringLiteral("studio-canvas-cutout"), canvas);
    return counts.person > 400;
  }, 10000));
  EXPECT_GT(counts.person, 400) << "the person is on the canvas";
  EXPECT_LT(counts.backdrop, counts.person / 20) << "the wall behind them is not";
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace e2e_canvas_cutout
