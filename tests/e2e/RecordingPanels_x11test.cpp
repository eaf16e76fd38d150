// A screen recording of the built application's display: its floating panels
// (mascot, pins and the rest) never show in what is recorded, while the
// windows the user opened do; the panels come back when it ends.
#include "GlimmoraProcess.h"

#include <QDBusPendingReply>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace e2e;

namespace {

QString panelRecordingsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }

QStringList panelProjectFolders() {
  QStringList folders;
  for (const QString &name : QDir(panelRecordingsFolder()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs))
    folders << panelRecordingsFolder() + QLatin1Char('/') + name;
  return folders;
}

bool panelIntent(const QString &method) {
  QDBusPendingCall call = callIntent(method);
  if (!finished(call)) return false;
  if (call.isError()) ADD_FAILURE() << call.error().message().toStdString();
  return !call.isError();
}

QImage panelGrabRoot(const QString &name) {
  const QString path = testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The movie's picture at `seconds`, as ffmpeg decodes it.
QImage panelMovieFrame(const QString &movie, double seconds, const QString &name) {
  const QString path = testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png");
  QFile::remove(path);
  run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"), QString::number(seconds),
                                 QStringLiteral("-i"), movie, QStringLiteral("-frames:v"), QStringLiteral("1"), path});
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The 16-pixel blocks of `picture` outside `ignored` whose mean grey differs
// from the reference's by more than encoding noise.
QList<QRect> panelBlocksUnlike(const QImage &picture, const QImage &reference, const QRect &ignored) {
  QList<QRect> unlike;
  constexpr int kBlock = 16;
  for (int y = 0; y + kBlock <= reference.height(); y += kBlock)
    for (int x = 0; x + kBlock <= reference.width(); x += kBlock) {
      const QRect block(x, y, kBlock, kBlock);
      if (block.intersects(ignored)) continue;
      double difference = 0;
      for (int v = y; v < y + kBlock; ++v)
        for (int u = x; u < x + kBlock; ++u) difference += std::abs(qGray(picture.pixel(u, v)) - qGray(reference.pixel(u, v)));
      if (difference / (kBlock * kBlock) > 24) unlike << block;
    }
  return unlike;
}

QString panelDescribe(const QList<QRect> &blocks) {
  QStringList words;
  for (const QRect &block : blocks.mid(0, 8)) words << QStringLiteral("%1,%2").arg(block.x()).arg(block.y());
  return QString::number(blocks.size()) + QStringLiteral(" blocks, first at ") + words.join(QStringLiteral("; "));
}

}  // namespace

TEST(RecordingPanels, ADisplayRecordingShowsTheLibraryButNoneOfTheFloatingPanels) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("1900"), QStringLiteral("1060")});
  const QImage bare = panelGrabRoot(QStringLiteral("recording-panels-bare-desktop"));
  ASSERT_FALSE(bare.isNull());

  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboIntroduced": true,
                    "afterCapture.screenshot.showOverlay": false, "afterCapture.screenshot.pin": true,
                    "afterCapture.recording.openVideoEditor": false, "afterCapture.recording.showOverlay": false,
                    "recordingSystemAudio": false})");
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library")));
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pobo")));
  // A pin, away from the library so that the library cannot hide it.
  ASSERT_TRUE(panelIntent(QStringLiteral("TakeFullScreenScreenshot")));
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pinned Screenshot")));
  const QString library = visibleWindows(QStringLiteral("Glimmora Library")).first();
  xdotool({QStringLiteral("windowmove"), library, QStringLiteral("40"), QStringLiteral("40")});
  const QString pin = visibleWindows(QStringLiteral("Pinned Screenshot")).first();
  xdotool({QStringLiteral("windowmove"), pin, QStringLiteral("1400"), QStringLiteral("120")});
  // Moved: where they stand is what counts (the mascot walks about meanwhile).
  windowStands(QStringLiteral("Glimmora Library"), 300);
  windowStands(QStringLiteral("Pinned Screenshot"), 300);
  const QRect libraryArea = windowGeometry(library).adjusted(-40, -60, 40, 40);
  const QImage shown = panelGrabRoot(QStringLiteral("recording-panels-before"));
  // The panels are on the screen, where the comparison looks.
  ASSERT_FALSE(panelBlocksUnlike(shown, bare, libraryArea).isEmpty()) << "no panel shows beside the library";

  ASSERT_TRUE(panelIntent(QStringLiteral("StartScreenRecording")));
  ASSERT_TRUE(testsupport::waitUntil([] {
    const QStringList folders = panelProjectFolders();
    return folders.size() == 1 && QFileInfo::exists(folders[0] + QStringLiteral("/screen.mov"));
  }, 15000));
  pause(2500);
  screenshot(QStringLiteral("recording-panels-while-recording"));
  pause(2500);
  ASSERT_TRUE(panelIntent(QStringLiteral("StopScreenRecording")));
  const QString folder = panelProjectFolders().value(0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/capture.json")); }, 20000));

  for (const double seconds : {0.5, 2.5, 4.5}) {
    const QString name = QStringLiteral("recording-panels-frame-%1").arg(int(seconds * 10));
    const QImage frame = panelMovieFrame(folder + QStringLiteral("/screen.mov"), seconds, name);
    ASSERT_EQ(frame.size(), bare.size()) << name.toStdString();
    const QList<QRect> unlike = panelBlocksUnlike(frame, bare, libraryArea);
    EXPECT_TRUE(unlike.isEmpty()) << name.toStdString() << ": " << panelDescribe(unlike).toStdString();
  }
  // Over: the panels are back.
  EXPECT_TRUE(waitForWindow(QStringLiteral("Pinned Screenshot"), 5000));
  EXPECT_TRUE(waitForWindow(QStringLiteral("Pobo"), 5000));
  screenshot(QStringLiteral("recording-panels-after"));
}
