// A recording made over D-Bus opens in the Studio window: Space plays it, a
// split at the playhead and an undo reach the project's draft, and a zoom
// dragged out on its lane and then moved is one edit per gesture.
#include "GlimmoraProcess.h"

#include "studio/document/RecordingEditDocument.h"

#include <QColor>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString studioWindowProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QJsonObject studioWindowJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

// Keys go to the active window: a click on the stage's margin (not the
// picture) makes the Studio window active first.
void key(const QString &window, const QString &keys) {
  const QRect frame = clientArea(window);
  xdotool({QStringLiteral("mousemove"), QString::number(frame.left() + 12), QString::number(frame.top() + 120)});
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  pause(150);
  xdotool({QStringLiteral("key"), keys});
  pause(100);
}

QJsonArray draftArray(const QString &project, const char *key) {
  return studioWindowJson(project + QStringLiteral("/edit.draft.json")).value(QLatin1String(key)).toArray();
}

TEST(StudioWindow, ARecordingOpensAndItsLanesEditThroughTheWindow) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                                     R"( "recordingSystemAudio": true,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(studioWindowProject() + QStringLiteral("/screen.mov")); }, 15000));
  pause(4000);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());
  const QString project = studioWindowProject();

  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return studioWindowJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); },
      20000));
  const QString window = studioMainWindow();
  screenSettles(clientArea(window), 300, 20000);
  screenshot(QStringLiteral("studio-window-open"));
  // The recording as made is no edit; an edit is, until it is undone.
  const auto title = [&] { return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}); };
  EXPECT_FALSE(title().endsWith(QStringLiteral(" - Edited"))) << title().toStdString();

  // Space plays; a second Space pauses further on; Ctrl+B splits there. On a busy
  // machine the player can take longer than one play to start, leaving the
  // playhead at the start, where nothing splits: play on and try again.
  for (int attempt = 0; attempt < 3 && draftArray(project, "clips").size() != 2; ++attempt) {
    key(window, QStringLiteral("space"));
    pause(800);
    key(window, QStringLiteral("space"));
    key(window, QStringLiteral("ctrl+b"));
    testsupport::waitUntil([&] { return draftArray(project, "clips").size() == 2; }, 3000);
  }
  screenshot(QStringLiteral("studio-window-split"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return draftArray(project, "clips").size() == 2; }, 5000))
      << "the split reached the draft: "
      << QJsonDocument(studioWindowJson(project + QStringLiteral("/edit.draft.json"))).toJson().toStdString()
      << "; the keys went to "
      << run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}).toStdString();
  const double splitAt = draftArray(project, "clips").at(0).toObject().value(QStringLiteral("sourceEnd")).toDouble();
  EXPECT_GT(splitAt, 0.1) << "the playhead moved while playing";
  EXPECT_TRUE(title().endsWith(QStringLiteral(" - Edited"))) << title().toStdString();
  key(window, QStringLiteral("ctrl+z"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !QFileInfo::exists(project + QStringLiteral("/edit.draft.json")); }, 5000))
      << "undo returned to the recording as made";
  EXPECT_TRUE(testsupport::waitUntil([&] { return !title().endsWith(QStringLiteral(" - Edited")); }, 5000))
      << title().toStdString();

  // The zoom lane: lanes start 40 points in (the gutter); the dock is 301 points
  // high at the bottom of the column, the zoom lane 124 points into its tracks.
  const QRect frame = clientArea(window);
  const int lanesLeft = frame.left() + 40;
  const int lanesWidth = frame.width() - 328 - 40;
  const int zoomY = frame.bottom() + 1 - 204 + 124 + 15;
  dragPointer(QPoint(lanesLeft + lanesWidth / 5, zoomY), QPoint(lanesLeft + lanesWidth * 3 / 5, zoomY));
  screenSettles(frame);
  screenshot(QStringLiteral("studio-window-zoom"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return draftArray(project, "zoomCues").size() == 1; }, 5000))
      << QJsonDocument(studioWindowJson(project + QStringLiteral("/edit.draft.json"))).toJson().toStdString();
  const double addedStart = draftArray(project, "zoomCues").at(0).toObject().value(QStringLiteral("start")).toDouble();

  // Moving the block right by a fifth of the lane, then one undo puts it back.
  const QPoint blockCentre(lanesLeft + lanesWidth * 2 / 5, zoomY);
  dragPointer(blockCentre, blockCentre + QPoint(lanesWidth / 5, 0));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return draftArray(project, "zoomCues").at(0).toObject().value(QStringLiteral("start")).toDouble() > addedStart + 0.1; },
      5000));
  key(window, QStringLiteral("ctrl+z"));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        return std::abs(draftArray(project, "zoomCues").at(0).toObject().value(QStringLiteral("start")).toDouble() -
                        addedStart) < 1e-6;
      },
      5000))
      << "one undo undid the whole move";
  EXPECT_EQ(draftArray(project, "zoomCues").size(), 1) << "the add is still there";
  screenshot(QStringLiteral("studio-window-edited"));

  // A click on the block selects it and the inspector shows its page; the
  // page's trash button at the top trailing corner of the panel removes it.
  const QImage lookPage = screenPicture(frame);
  xdotool({QStringLiteral("mousemove"), QString::number(blockCentre.x()), QString::number(blockCentre.y())});
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  screenChanges(frame, lookPage);
  screenshot(QStringLiteral("studio-window-zoom-page"));
  xdotool({QStringLiteral("mousemove"), QString::number(frame.right() - 34), QString::number(frame.top() + 34)});
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return draftArray(project, "zoomCues").isEmpty(); }, 5000))
      << "the zoom page's trash removed the zoom";
  screenshot(QStringLiteral("studio-window-zoom-removed"));
  key(window, QStringLiteral("ctrl+z"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return draftArray(project, "zoomCues").size() == 1; }, 5000))
      << "one undo brought it back";
  // A text dragged out across its lane under the playhead shows on the paused
  // canvas, where a drag moves it in one undo step.
  const int textY = zoomY - 124;
  dragPointer(QPoint(lanesLeft + 10, textY), QPoint(lanesLeft + lanesWidth * 2 / 5, textY));
  ASSERT_TRUE(testsupport::waitUntil([&] { return draftArray(project, "textOverlays").size() == 1; }, 5000))
      << QJsonDocument(studioWindowJson(project + QStringLiteral("/edit.draft.json"))).toJson().toStdString();
  const auto textCentre = [&](int axis) {
    return draftArray(project, "textOverlays").at(0).toObject().value(QStringLiteral("center")).toArray().at(axis).toDouble();
  };
  const double startX = textCentre(0);
  const QPoint canvasCentre(frame.left() + (frame.width() - 328) / 2, frame.top() + 304);
  screenSettles(frame);
  screenshot(QStringLiteral("studio-window-text"));
  dragPointer(canvasCentre, canvasCentre + QPoint(120, 60));
  ASSERT_TRUE(testsupport::waitUntil([&] { return textCentre(0) > startX + 0.05; }, 5000)) << "the text moved";
  screenshot(QStringLiteral("studio-window-text-moved"));
  key(window, QStringLiteral("ctrl+z"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::abs(textCentre(0) - startX) < 1e-6; }, 5000))
      << "one undo put the text back";

  // Close the window through its guard: save first so it does not ask.
  key(window, QStringLiteral("ctrl+s"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(project + QStringLiteral("/edit.json")); }, 5000));
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace

namespace {

// The window's picture on the screen, read back from an X grab in this test's
// own home (the file's tests may run side by side on other displays).
QImage windowPicture(const QString &window) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/studio-window-grab.png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
  return QImage(path);
}

// The stage's canvas while the recording opens is a flat placeholder in the
// appearance's grey; a point a quarter in from its corner is clear of the spinner.
bool showsPlaceholder(const QImage &picture) {
  if (picture.isNull()) return false;
  const int stageWidth = picture.width() - 328;
  const int stageHeight = picture.height() - 52 - 301;
  const QColor seen = picture.pixelColor(stageWidth / 4 + 20, 52 + stageHeight / 4 + 20);
  for (const QColor placeholder : {QColor(0xe9, 0xe9, 0xec), QColor(0x1c, 0x1d, 0x22)})
    if (std::abs(seen.red() - placeholder.red()) <= 2 && std::abs(seen.green() - placeholder.green()) <= 2 &&
        std::abs(seen.blue() - placeholder.blue()) <= 2)
      return true;
  return false;
}

}  // namespace

// A recording whose edit holds a long transcript (far more words than a lane
// keeps, each read and then left out) opens: the edit is read off the GUI
// thread, and the picture then replaces the canvas's loading placeholder.
TEST(StudioWindow, ARecordingWithALongEditOpensIntoTheFilledWindow) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                                     R"( "recordingSystemAudio": false,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(studioWindowProject() + QStringLiteral("/screen.mov")); }, 15000));
  const QString project = studioWindowProject();
  constexpr int kWords = 300000;
  {
    QFile edit(project + QStringLiteral("/edit.json"));
    ASSERT_TRUE(edit.open(QIODevice::WriteOnly));
    // A whole edit, with the words spliced in ahead of its other keys.
    const QByteArray rest = QJsonDocument(RecordingEditDocument{}.toJson()).toJson(QJsonDocument::Compact).mid(1);
    QByteArray words("{\"subtitleWords\":[");
    for (int i = 0; i < kWords; ++i) {
      if (i > 0) words += ',';
      const QByteArray start = QByteArray::number(i * 0.001, 'f', 3);
      words += "{\"text\":\"w\",\"start\":" + start + ",\"end\":" + start + "5}";
    }
    words += "]," + rest;
    ASSERT_LT(words.size(), 32 << 20) << "within what an edit may hold";
    ASSERT_EQ(edit.write(words), words.size());
  }
  pause(1500);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  const QString window = studioMainWindow();
  const auto opened = [&] {
    return studioWindowJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt"));
  };

  // Then the recording fills the canvas.
  ASSERT_TRUE(testsupport::waitUntil(opened, 30000));
  testsupport::waitUntil([&] { return !showsPlaceholder(windowPicture(window)); }, 15000);
  const QImage filled = windowPicture(window);
  filled.save(testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/studio-window-filled.png"));
  EXPECT_FALSE(showsPlaceholder(filled)) << "the picture replaced the placeholder";
  EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/edit.json"))) << "the long edit was read, not kept aside";
  EXPECT_EQ(app.terminate(), 0);
}

// A recording of a screen that shows one colour: under the clip, the dock's
// filmstrip shows that colour, made from the recorded movie.
TEST(StudioWindow, TheFilmstripUnderTheClipShowsTheRecordedScreen) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                                     R"( "recordingSystemAudio": false,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  const QColor magenta(255, 0, 255);
  {
    QWidget screen;
    QPalette palette = screen.palette();
    palette.setColor(QPalette::Window, magenta);
    screen.setPalette(palette);
    screen.setAutoFillBackground(true);
    screen.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    screen.showFullScreen();
    // Recorded from the first frame on: the screen shows the colour all over.
    testsupport::waitUntil([&] { return screenPicture(QRect(960, 540, 1, 1)).pixelColor(0, 0) == magenta; }, 10000);
    screenSettles();
    QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
    ASSERT_TRUE(finished(start) && !start.isError());
    ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(studioWindowProject() + QStringLiteral("/screen.mov")); }, 15000));
    pause(3000);
  }
  pause(300);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());
  const QString project = studioWindowProject();
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return studioWindowJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); },
      30000));
  const QString window = studioMainWindow();
  // The dock: the bottom 301 points of the window, left of the 328-point inspector column.
  const auto filmstripPixels = [&] {
    const QImage picture = windowPicture(window);
    int count = 0;
    for (int y = std::max(0, picture.height() - 301); y < picture.height(); ++y)
      for (int x = 0; x < picture.width() - 328; ++x) {
        const QColor seen = picture.pixelColor(x, y);
        if (seen.red() > 200 && seen.green() < 70 && seen.blue() > 200) ++count;
      }
    return count;
  };
  EXPECT_TRUE(testsupport::waitUntil([&] { return filmstripPixels() > 3000; }, 20000))
      << filmstripPixels() << " pixels of the recorded colour in the dock";
  screenshot(QStringLiteral("studio-window-filmstrip"));
  EXPECT_EQ(app.terminate(), 0);
}
