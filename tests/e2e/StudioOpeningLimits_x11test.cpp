// Recordings whose files hold more than the Studio keeps, and an export
// killed while it saves, through the built application: a project named
// with 900 000 characters opens under a bounded title; an edit with more
// zoom cues than a lane holds opens, says what it left out and keeps the
// edit as it was; an export killed during its final copy leaves no empty
// movie, and the next launch sweeps what it left.
#include "GlimmoraProcess.h"

#include "recording/RecordingProjectMetadata.h"
#include "studio/document/RecordingEditDocument.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace e2e;

namespace {

QString limitsRecordings() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }
QString limitsExportFolder() { return testsupport::sandboxHome() + QStringLiteral("/Pictures/Glimmora"); }

QString limitsProject() {
  const QStringList names = QDir(limitsRecordings()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? limitsRecordings() + QLatin1Char('/') + names.first() : QString();
}

QJsonObject limitsJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

// Visible windows whose title starts with `prefix`.
QStringList windowsTitled(const QString &prefix) {
  const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"),
                                                      QLatin1Char('^') + QRegularExpression::escape(prefix)});
  return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const char kDefaults[] = R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                         R"( "recordingSystemAudio": false, "afterCapture.recording.openVideoEditor": true,)"
                         R"( "afterCapture.recording.showOverlay": false, "afterCapture.recording.save": false,)"
                         R"( "revealExportInFinder": false})";

// Records a few seconds over D-Bus; `plant` writes into the project folder
// while the recording runs, before the Studio opens it at the stop.
QString recordPlanting(const std::function<void(const QString &project)> &plant) {
  xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  if (!finished(start) || start.isError()) return {};
  if (!testsupport::waitUntil([] { return QFileInfo::exists(limitsProject() + QStringLiteral("/screen.mov")); }, 15000))
    return {};
  const QString project = limitsProject();
  if (plant) plant(project);
  xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("500")});
  pause(1500);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  if (!finished(stop) || stop.isError()) return {};
  return project;
}

bool limitsOpened(const QString &project) {
  return limitsJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt"));
}

// The text of the top of a Studio window's stage, read back with the text recogniser.
QString stageTopText(const QString &window, const QString &name) {
  const QString path = testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
  const QImage picture(path);
  if (picture.isNull()) return {};
  const QImage top = picture.copy(0, 52, picture.width() - 328, 110).scaled(3 * (picture.width() - 328), 330,
                                                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QString enlarged = testsupport::sandboxHome() + QStringLiteral("/stage-top.png");
  top.save(enlarged);
  return run(QStringLiteral("tesseract"), {enlarged, QStringLiteral("-"), QStringLiteral("--psm"), QStringLiteral("6")})
      .simplified();
}

}  // namespace

TEST(StudioOpeningLimits, AProjectNamedWithNineHundredThousandCharactersOpensUnderABoundedTitle) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  writeDefaults(kDefaults);
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  const QString name = QStringLiteral("Launch review ") + QString(900'000, QLatin1Char('x'));
  const QString project = recordPlanting([&](const QString &folder) {
    testsupport::writeFile(folder + QStringLiteral("/project.json"),
                           QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("displayName"), name}})
                               .toJson(QJsonDocument::Compact));
  });
  ASSERT_FALSE(project.isEmpty());
  ASSERT_TRUE(testsupport::waitUntil([] { return !windowsTitled(QStringLiteral("Launch review")).isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil([&] { return limitsOpened(project); }, 20000)) << "the Studio opened the project";
  const QString window = windowsTitled(QStringLiteral("Launch review")).first();
  const QString title = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
  EXPECT_TRUE(title.startsWith(QStringLiteral("Launch review xxx"))) << title.left(80).toStdString();
  EXPECT_LE(title.size(), RecordingProjectMetadata::kLongestShownName + 1 + qsizetype(QStringLiteral(" - Edited").size()))
      << "a title of " << title.size() << " characters";
  screenshot(QStringLiteral("studio-huge-name"));
  EXPECT_EQ(app.terminate(), 0);
  EXPECT_EQ(limitsJson(project + QStringLiteral("/project.json")).value(QStringLiteral("displayName")).toString(), name)
      << "the stored name is kept whole";
}

TEST(StudioOpeningLimits, AnEditWithMoreZoomCuesThanALaneHoldsOpensSaysWhatItLeftOutAndIsKeptAside) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  writeDefaults(kDefaults);
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  constexpr int kCues = 100'000;
  QByteArray planted;
  const QString project = recordPlanting([&](const QString &folder) {
    QJsonObject edit = RecordingEditDocument{}.toJson();
    QJsonArray cues;
    for (int i = 0; i < kCues; ++i) {
      ZoomCue cue;
      cue.id = QUuid::createUuid();
      cue.start = i * 0.00002;
      cue.end = cue.start + 0.00001;
      cues.append(cue.toJson());
    }
    edit.insert(QStringLiteral("zoomCues"), cues);
    planted = QJsonDocument(edit).toJson(QJsonDocument::Compact);
    testsupport::writeFile(folder + QStringLiteral("/edit.json"), planted);
  });
  ASSERT_FALSE(project.isEmpty());
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil([&] { return limitsOpened(project); }, 30000));
  const QString window = studioMainWindow();
  screenSettles(clientArea(window), 300, 20000);
  // The edit as it was lies beside it; the edit itself is as it was.
  EXPECT_TRUE(testsupport::readFile(project + QStringLiteral("/edit.json.recovery")) == planted) << "kept as it was";
  EXPECT_TRUE(testsupport::readFile(project + QStringLiteral("/edit.json")) == planted) << "opening rewrites nothing";
  const QString told = stageTopText(window, QStringLiteral("studio-edit-left-out"));
  EXPECT_TRUE(told.contains(QStringLiteral("left out"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("zoom cues"))) << told.toStdString();

  // A click on the notice dismisses it.
  const QRect area = clientArea(window);
  const QImage noticed = screenPicture(area);
  clickScreen(QPoint(area.left() + (area.width() - 328) / 2, area.top() + 52 + 30));
  screenChanges(area, noticed);
  const QString after = stageTopText(window, QStringLiteral("studio-edit-left-out-dismissed"));
  EXPECT_FALSE(after.contains(QStringLiteral("left out"))) << after.toStdString();
  EXPECT_EQ(app.terminate(), 0);
  EXPECT_TRUE(testsupport::readFile(project + QStringLiteral("/edit.json.recovery")) == planted) << "kept after the quit";
}

namespace {

// Watches a folder for new entries.
class FolderWatch {
public:
  explicit FolderWatch(const QString &folder) : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (m_fd >= 0) m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
  }
  ~FolderWatch() {
    if (m_fd >= 0) ::close(m_fd);
  }
  [[nodiscard]] bool isWatching() const { return m_watch >= 0; }
  // Waits until something appears in the folder; false when nothing did within the time.
  bool waitForEntry(int timeoutMs) {
    pollfd wanted{m_fd, POLLIN, 0};
    if (::poll(&wanted, 1, timeoutMs) <= 0) return false;
    char events[4096];
    return ::read(m_fd, events, sizeof events) > 0;
  }

private:
  int m_fd;
  int m_watch = -1;
};

QStringList visibleFiles(const QString &folder) { return QDir(folder).entryList(QDir::Files); }

QStringList partials(const QString &folder) {
  QStringList names;
  for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    if (name.startsWith(QLatin1Char('.'))) names << name;
  return names;
}

}  // namespace

// The application is killed with SIGKILL the moment the export's save first
// makes a file in the export folder, so during its final copy.
TEST(StudioOpeningLimits, AnExportKilledDuringItsFinalCopyLeavesNoEmptyMovieAndTheNextLaunchSweepsItsPart) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  QDir(limitsExportFolder()).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(limitsExportFolder()));
  // Full size and high quality: the movie saved is large enough to take a while to copy.
  writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                R"( "recordingSystemAudio": false, "afterCapture.recording.openVideoEditor": true,)"
                R"( "afterCapture.recording.showOverlay": false, "afterCapture.recording.save": false,)"
                R"( "revealExportInFinder": false, "recordingExportDefaultsMovedToHEVC": true,)"
                R"( "recordingExportDefaultSettings": "{\"quality\":\"High\",\"speed\":\"Ultrafast\",)"
                R"(\"codec\":\"H.264\",\"resolution\":\"Original\",\"removeAudio\":false,\"frameRate\":\"60 fps\"}"})");
  QString project;
  {
    GlimmoraProcess app({QStringLiteral("--autostart")});
    ASSERT_TRUE(app.waitForService());
    // A picture that changes all the time, so that the movie is not small.
    QProcess animation;
    animation.start(QStringLiteral("ffplay"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                               QStringLiteral("lavfi"), QStringLiteral("-i"),
                                               QStringLiteral("testsrc2=size=1280x720:rate=30"), QStringLiteral("-noborder")});
    project = recordPlanting({});
    animation.kill();
    animation.waitForFinished(5000);
    ASSERT_FALSE(project.isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return limitsOpened(project); }, 20000));
    const QString window = studioMainWindow();
    screenSettles(clientArea(window), 300, 20000);
    FolderWatch watch(limitsExportFolder());
    ASSERT_TRUE(watch.isWatching());
    const QImage beforeOptions = screenPicture(clientArea(window));
    pressInWindow(window, QStringLiteral("ctrl+e"));
    screenChanges(clientArea(window), beforeOptions);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(watch.waitForEntry(120000)) << "the export never reached its folder";
    ASSERT_TRUE(app.signalAndWait(SIGKILL));
  }
  const QStringList movies = visibleFiles(limitsExportFolder());
  for (const QString &movie : movies)
    EXPECT_GT(QFileInfo(QDir(limitsExportFolder()).filePath(movie)).size(), 0) << movie.toStdString() << " is empty";
  const QStringList left = partials(limitsExportFolder());
  EXPECT_FALSE(left.isEmpty() && movies.isEmpty()) << "the kill came during the save";
  std::cout << "killed with " << movies.size() << " movies and " << left.size() << " partial files in the folder\n";

  // The next launch sweeps the partial; a movie that was whole stays.
  GlimmoraProcess again;
  ASSERT_TRUE(again.waitForService());
  EXPECT_TRUE(testsupport::waitUntil([] { return partials(limitsExportFolder()).isEmpty(); }, 15000))
      << partials(limitsExportFolder()).join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(visibleFiles(limitsExportFolder()), movies);
  EXPECT_EQ(again.terminate(), 0);
}
