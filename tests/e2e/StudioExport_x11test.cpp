// A recording made over D-Bus leaves the application as its rendered final
// video: copied from its shelf card, and exported from the Studio window's
// footer into the export folder, against the built application and the test
// X server.
#include "GlimmoraProcess.h"
#include "LoggedGlimmora.h"

#include "recording/CaptureManifest.h"
#include "studio/document/RecordingEditDocument.h"

#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString exportRecordingsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }

QStringList exportProjectFolders() {
  QStringList folders;
  for (const QString &name : QDir(exportRecordingsFolder()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs))
    folders << exportRecordingsFolder() + QLatin1Char('/') + name;
  return folders;
}

bool exportIntent(const QString &method) {
  QDBusInterface intents(kService, QStringLiteral("/app/glimmora/Glimmora"), QStringLiteral("app.glimmora.Intents"));
  intents.setTimeout(30000);
  QDBusPendingCall call = intents.asyncCall(method);
  if (!testsupport::waitUntil([&] { return call.isFinished(); }, 30000)) return false;
  if (call.isError()) ADD_FAILURE() << call.error().message().toStdString();
  return !call.isError();
}

std::optional<QRect> exportWindowFrame(const QString &title) {
  const QStringList windows = visibleWindows(title);
  if (windows.isEmpty()) return std::nullopt;
  return windowGeometry(windows.first());
}

void exportClickAt(QPoint point, int clicks = 1) {
  xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
  pause(400);
  xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("--delay"),
           QStringLiteral("80"), QStringLiteral("1")});
  pause(300);
}

QString exportClipboardURIs() {
  return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                       QStringLiteral("-t"), QStringLiteral("text/uri-list")});
}

QStringList exportStreamsOf(const QString &movie) {
  const QString out = run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                                      QStringLiteral("stream=codec_type"), QStringLiteral("-of"),
                                                      QStringLiteral("csv=p=0"), movie});
  return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

// Records a few seconds over D-Bus and waits for the project to be complete.
QString exportRecordProject() {
  xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
  if (!exportIntent(QStringLiteral("StartScreenRecording"))) return {};
  pause(1200);
  xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("400")});
  pause(800);
  if (!exportIntent(QStringLiteral("StopScreenRecording"))) return {};
  const bool done = testsupport::waitUntil([] {
    const QStringList folders = exportProjectFolders();
    return folders.size() == 1 && QFileInfo::exists(folders[0] + QStringLiteral("/capture.json"));
  }, 20000);
  return done ? exportProjectFolders().first() : QString();
}

// Where the library window shows its first capture, from its top left corner.
const QPoint kLibraryFirstItem(330, 200);

void exportForgetProjects() { QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively(); }

TEST(StudioExport, CopyingARecordingFromTheShelfRendersItsFinalVideoFirst) {
  exportForgetProjects();
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": false,)"
                R"( "afterCapture.recording.openVideoEditor": false, "afterCapture.recording.showOverlay": true,)"
                R"( "afterCapture.recording.save": false})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  const QString project = exportRecordProject();
  ASSERT_FALSE(project.isEmpty());
  const QString finalVideo = project + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QStringLiteral(".mp4");
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Shelf"), 15000));

  // The recording's pointer is drawn by a render: the card prepares it, then the final video is copied.
  const auto panel = exportWindowFrame(QStringLiteral("Glimmora Shelf"));
  ASSERT_TRUE(panel);
  const QRect card(panel->x() + 28, panel->bottom() + 1 - 24 - 118, 168, 118);
  // The card, not the column: the mascot stands at the same edge and moves on.
  screenSettles(card, 300);
  const QImage resting = screenPicture(card);
  xdotool({QStringLiteral("mousemove"), QString::number(card.center().x()), QString::number(card.center().y())});
  screenChanges(card, resting);
  const QImage hovered = screenPicture(card);
  exportClickAt(card.topLeft() + QPoint(40, 59));
  // Photographed as it prepares, which may turn until the copy.
  testsupport::waitUntil([&] { return screenPicture(card) != hovered; }, 3000);
  screenshot(QStringLiteral("studio-export-shelf-preparing"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return exportClipboardURIs().contains(QUrl::fromLocalFile(finalVideo).toString()); },
                                     120000))
      << exportClipboardURIs().toStdString();
  EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/render.json")));
  EXPECT_EQ(exportStreamsOf(finalVideo).value(0), QStringLiteral("video"));
  // The card was never saved; a signal still quits without asking.
  EXPECT_EQ(app.terminate(), 0);
}

// Rewrites one key of a project's "capture.json"; none removes it.
void exportSetManifestKey(const QString &project, const QString &key, const std::optional<bool> &value) {
  const QString path = project + QStringLiteral("/capture.json");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
  file.close();
  ASSERT_TRUE(manifest.contains(QStringLiteral("pixelWidth")));
  if (value) manifest.insert(key, *value);
  else manifest.remove(key);
  testsupport::writeFile(path, QJsonDocument(manifest).toJson(QJsonDocument::Compact));
}

// The first press the recording kept, in seconds of the screen movie.
std::optional<double> exportFirstPress(const QString &project) {
  QFile file(project + QStringLiteral("/input.json"));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  for (const QJsonValue &press : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("presses")).toArray())
    if (press.toObject().value(QStringLiteral("phase")).toString() == QStringLiteral("down"))
      return press.toObject().value(QStringLiteral("time")).toDouble();
  return std::nullopt;
}

QImage exportFrameAt(const QString &movie, double seconds, const QString &name) {
  const QString picture = testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png");
  run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), movie,
                                 QStringLiteral("-ss"), QString::number(seconds, 'f', 3), QStringLiteral("-frames:v"),
                                 QStringLiteral("1"), picture});
  return QImage(picture).convertToFormat(QImage::Format_RGB32);
}

// Pixels of two pictures of one size that differ clearly in some channel; -1 for pictures that do not compare.
int exportClearlyDifferentPixels(const QImage &a, const QImage &b) {
  if (a.isNull() || a.size() != b.size()) return -1;
  int different = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
    const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if (std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                    std::abs(qBlue(p[x]) - qBlue(q[x]))}) > 48)
        ++different;
  }
  return different;
}

// An older manifest that does not say whether the movie holds click effects
// gets none of the Studio's drawn into the final video that a copy from the
// library hands out, as the Studio shows none for it; a manifest that says
// the movie has none gets them.
TEST(StudioExport, ACopiedFinalVideoDrawsClicksOnlyWhereTheManifestSaysTheMovieHasNone) {
  exportForgetProjects();
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": false,)"
                R"( "afterCapture.recording.openVideoEditor": false, "afterCapture.recording.showOverlay": false,)"
                R"( "afterCapture.recording.save": false})");
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library"), 15000));
  xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
  ASSERT_TRUE(exportIntent(QStringLiteral("StartScreenRecording")));
  pause(1000);
  xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("900")});
  pause(500);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  pause(300);
  screenshot(QStringLiteral("studio-export-recorded-click"));
  pause(1200);
  ASSERT_TRUE(exportIntent(QStringLiteral("StopScreenRecording")));
  ASSERT_TRUE(testsupport::waitUntil([] {
    const QStringList folders = exportProjectFolders();
    return folders.size() == 1 && QFileInfo::exists(folders[0] + QStringLiteral("/capture.json"));
  }, 20000));
  const QString project = exportProjectFolders().first();
  const auto press = exportFirstPress(project);
  ASSERT_TRUE(press) << "the click was not recorded";
  const QString finalVideo = project + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QStringLiteral(".mp4");
  const QString library = visibleWindows(QStringLiteral("Glimmora Library")).first();
  // An edit that says nothing of clicks and renders small and quickly: three renders follow.
  RecordingEditDocument quick;
  quick.exportSettings = QJsonObject{{QStringLiteral("quality"), QStringLiteral("Low")},
                                     {QStringLiteral("speed"), QStringLiteral("Ultrafast")},
                                     {QStringLiteral("codec"), QStringLiteral("H.264")},
                                     {QStringLiteral("resolution"), QStringLiteral("720p")},
                                     {QStringLiteral("removeAudio"), false},
                                     {QStringLiteral("frameRate"), QStringLiteral("30 fps")},
                                     {QStringLiteral("motionBlurEnabled"), false}};
  ASSERT_TRUE(CaptureManifest::writeDocument(project + QStringLiteral("/edit.json"), quick.toJson()));

  // Copies the recording's final video, rendered afresh for the manifest as it stands.
  const auto renderedFor = [&](const std::optional<bool> &baked, const QString &name) {
    exportSetManifestKey(project, QStringLiteral("pressEffectsBaked"), baked);
    QFile::remove(finalVideo);
    activateAndSettle(library, kBusyIndicatorPixels);
    const auto frame = exportWindowFrame(QStringLiteral("Glimmora Library"));
    if (!frame) return QImage();
    exportClickAt(frame->topLeft() + kLibraryFirstItem);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(testsupport::waitUntil([&] { return exportStreamsOf(finalVideo).value(0) == QStringLiteral("video"); }, 30000))
        << name.toStdString();
    const QString kept = testsupport::sandboxHome() + QLatin1Char('/') + name + QStringLiteral(".mov");
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(finalVideo, kept));
    // The ring is strong from about 0.06 s to 0.12 s after the press; the first
    // 30 fps frame from 0.07 s lies inside that wherever the press falls.
    return exportFrameAt(kept, *press + 0.07, name);
  };
  const QImage unsaid = renderedFor(std::nullopt, QStringLiteral("clicks-unsaid"));
  const QImage baked = renderedFor(true, QStringLiteral("clicks-baked"));
  const QImage drawn = renderedFor(false, QStringLiteral("clicks-drawn"));
  ASSERT_FALSE(unsaid.isNull());
  EXPECT_LT(exportClearlyDifferentPixels(unsaid, baked), 20) << "no click effect where the manifest is silent";
  EXPECT_GT(exportClearlyDifferentPixels(drawn, baked), 100) << "the effect of a click shows where it is not in the movie";
  EXPECT_EQ(app.terminate(), 0);
}

TEST(StudioExport, CopyingARecordingFromTheLibraryRendersItsFinalVideoFirst) {
  exportForgetProjects();
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": false,)"
                R"( "afterCapture.recording.openVideoEditor": false, "afterCapture.recording.showOverlay": false,)"
                R"( "afterCapture.recording.save": false})");
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  const QString project = exportRecordProject();
  ASSERT_FALSE(project.isEmpty());
  const QString finalVideo = project + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QStringLiteral(".mp4");
  ASSERT_FALSE(QFileInfo::exists(finalVideo));

  // The library lists the recording first; its copy waits for the render of the final video.
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library"), 15000));
  const QString library = visibleWindows(QStringLiteral("Glimmora Library")).first();
  activateAndSettle(library, kBusyIndicatorPixels);
  const auto frame = exportWindowFrame(QStringLiteral("Glimmora Library"));
  ASSERT_TRUE(frame);
  exportClickAt(frame->topLeft() + kLibraryFirstItem);
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
  screenSettles(*frame, 200, 10000, kBusyIndicatorPixels);
  screenshot(QStringLiteral("studio-export-library-copy"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return exportClipboardURIs().contains(QUrl::fromLocalFile(finalVideo).toString()); },
                                     120000))
      << exportClipboardURIs().toStdString();
  EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/render.json")));
  EXPECT_EQ(exportStreamsOf(finalVideo).value(0), QStringLiteral("video"));
  EXPECT_EQ(app.terminate(), 0);
}

TEST(StudioExport, TheStudioFooterExportsIntoTheExportFolder) {
  exportForgetProjects();
  const QString exportFolder = testsupport::sandboxHome() + QStringLiteral("/Pictures/Glimmora");
  QDir(exportFolder).removeRecursively();
  // A small, quick export as the user's default: H.264 stays H.264, and no
  // chosen container means MP4.
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": false,)"
                R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false,)"
                R"( "afterCapture.recording.save": false,)"
                R"( "recordingExportDefaultSettings": "{\"quality\":\"Low\",\"speed\":\"Ultrafast\",)"
                R"(\"codec\":\"H.264\",\"resolution\":\"480p\",\"removeAudio\":false,\"frameRate\":\"30 fps\"}"})");
  LoggedGlimmora app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  const QString project = exportRecordProject();
  ASSERT_FALSE(project.isEmpty());
  // The Studio window is titled by its recording.
  const auto studioWindow = [] {
    const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--name"), QStringLiteral("^Recording ")});
    return out.isEmpty() ? QString() : out.split(QLatin1Char('\n')).first();
  };
  ASSERT_TRUE(testsupport::waitUntil([&] { return !studioWindow().isEmpty(); }, 15000));
  const QString studio = studioWindow();
  activateAndSettle(studio);
  screenshot(QStringLiteral("studio-export-window"));
  const QImage beforeOptions = screenPicture(clientArea(studio));
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")});
  screenChanges(clientArea(studio), beforeOptions);
  screenshot(QStringLiteral("studio-export-options"));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  const QString exported = exportFolder + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QStringLiteral(".mp4");
  ASSERT_TRUE(testsupport::waitUntil([&] { return exportStreamsOf(exported).contains(QStringLiteral("video")); }, 120000))
      << QDir(exportFolder).entryList().join(QStringLiteral(", ")).toStdString();
  const QString size = run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                                       QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                                       QStringLiteral("stream=height,codec_name"), QStringLiteral("-of"),
                                                       QStringLiteral("csv=p=0"), exported});
  EXPECT_EQ(size, QStringLiteral("h264,480")) << "the settings chosen in the options";
  // The export's statistics: the frames it wrote at the rate chosen, and where its time went.
  static const QRegularExpression statistics(QStringLiteral(
      R"(Export frames=([1-9]\d*) fps=30\.000000 motionBlur=(true|false) Metal blur frames=\d+ reusedScreenFrames=\d+ )"
      R"(reusedComposedFrames=\d+ renderSeconds=\d+\.\d{6} metalSeconds=\d+\.\d{6} cutoutWaitSeconds=\d+\.\d{6} )"
      R"(decodeSeconds=\d+\.\d{6} cameraSeconds=\d+\.\d{6} writerWaitSeconds=\d+\.\d{6}\n)"));
  EXPECT_TRUE(testsupport::waitUntil([&] { return statistics.match(app.log()).hasMatch(); }, 5000))
      << app.log().toStdString();
  screenSettles(clientArea(studio), 300);
  screenshot(QStringLiteral("studio-export-finished"));
  // The exported edit is the saved one: the title says nothing is edited.
  EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/edit.json")));
  const QString title = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), studio});
  EXPECT_FALSE(title.endsWith(QStringLiteral(" - Edited"))) << title.toStdString();
  EXPECT_EQ(app.terminate(), 0);
}

// The mascot wears its "Exporting the video" chip while the Studio exports,
// and takes it off once the file is written.
TEST(StudioExport, TheMascotShowsItsExportChipWhileTheStudioExports) {
  exportForgetProjects();
  const QString exportFolder = testsupport::sandboxHome() + QStringLiteral("/Pictures/Glimmora");
  QDir(exportFolder).removeRecursively();
  // Full size at 60 fps, so that the export lasts a few of the mascot's looks.
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": false,)"
                R"( "poboEnabled": true, "poboBalloons": "none",)"
                R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false,)"
                R"( "afterCapture.recording.save": false, "recordingExportDefaultsMovedToHEVC": true,)"
                R"( "recordingExportDefaultSettings": "{\"quality\":\"Medium\",\"speed\":\"Fast\",)"
                R"(\"codec\":\"H.264\",\"resolution\":\"1080p\",\"removeAudio\":false,\"frameRate\":\"60 fps\"}"})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pobo"), 15000));
  const QString project = exportRecordProject();
  ASSERT_FALSE(project.isEmpty());
  const auto studioWindow = [] {
    const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--name"), QStringLiteral("^Recording ")});
    return out.isEmpty() ? QString() : out.split(QLatin1Char('\n')).first();
  };
  ASSERT_TRUE(testsupport::waitUntil([&] { return !studioWindow().isEmpty(); }, 15000));
  // No chip is left over from the recording.
  ASSERT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Pobo progress")).isEmpty(); }, 10000));
  const QString studio = studioWindow();
  activateAndSettle(studio);
  const QImage beforeOptions = screenPicture(clientArea(studio));
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")});
  screenChanges(clientArea(studio), beforeOptions);
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  EXPECT_TRUE(waitForWindow(QStringLiteral("Pobo progress"), 30000)) << "no export chip";
  screenshot(QStringLiteral("studio-export-mascot-chip"));
  const QString exported = exportFolder + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QStringLiteral(".mp4");
  ASSERT_TRUE(testsupport::waitUntil([&] { return exportStreamsOf(exported).contains(QStringLiteral("video")); }, 60000))
      << QDir(exportFolder).entryList().join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Pobo progress")).isEmpty(); }, 10000))
      << "the chip stayed after the export";
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace
