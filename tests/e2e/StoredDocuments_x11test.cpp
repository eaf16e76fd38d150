// The built application over data folders that fight back: files planted in a
// project's place, and a disk that fills up while it records.
#include "GlimmoraProcess.h"

#include <QDBusInterface>
#include <QFileInfo>
#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace e2e;

namespace {

QString dataFolder() { return testsupport::sandboxHome() + QStringLiteral("/data"); }
QString projectsFolder() { return dataFolder() + QStringLiteral("/Glimmora/Recordings"); }

// The application with what it writes to its error output kept for the test.
class ObservedGlimmora {
public:
  explicit ObservedGlimmora(const QStringList &arguments, const std::function<void()> &inChild = {}) {
    if (inChild) m_process.setChildProcessModifier(inChild);
    m_process.start(QStringLiteral(GLIMMORA_BINARY), arguments);
  }
  ~ObservedGlimmora() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(5000);
    }
    testsupport::waitUntil([] { return !serviceOwned(); }, 5000);
  }
  ObservedGlimmora(const ObservedGlimmora &) = delete;
  ObservedGlimmora &operator=(const ObservedGlimmora &) = delete;

  bool waitForService() { return testsupport::waitUntil(serviceOwned, 10000); }
  [[nodiscard]] bool running() const { return m_process.state() == QProcess::Running; }
  [[nodiscard]] qint64 pid() const { return m_process.processId(); }
  QString errorOutput() {
    m_errors += QString::fromUtf8(m_process.readAllStandardError());
    return m_errors;
  }
  int terminate() {
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(10000) || m_process.exitStatus() != QProcess::NormalExit) return -1;
    return m_process.exitCode();
  }

private:
  QProcess m_process;
  QString m_errors;
};

// The visible windows of a process.
QStringList windowsOf(qint64 pid) {
  return run(QStringLiteral("xdotool"),
             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)})
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The text of the alert a process shows: a picture of its window, read back
// with the text recogniser (a message box offers its text to nothing else).
// The alert is then closed with its default button.
QString readAndCloseAlert(qint64 pid, const QStringList &before, const QString &name) {
  QString window;
  testsupport::waitUntil(
      [&] {
        // The mascot's balloon or its side tab may come up first: only a dialog is the alert.
        for (const QString &candidate : windowsOf(pid))
          if (!before.contains(candidate) &&
              run(QStringLiteral("xprop"), {QStringLiteral("-id"), candidate, QStringLiteral("_NET_WM_WINDOW_TYPE")})
                  .contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")))
            window = candidate;
        return !window.isEmpty();
      },
      30000);
  if (window.isEmpty()) return {};
  screenSettles(windowGeometry(window));
  const QString picture = testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png");
  const QString enlarged = testsupport::sandboxHome() + QStringLiteral("/alert-large.png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), window, picture});
  run(QStringLiteral("convert"), {picture, QStringLiteral("-resize"), QStringLiteral("300%"), enlarged});
  const QString text = run(QStringLiteral("tesseract"), {enlarged, QStringLiteral("-"), QStringLiteral("--psm"), QStringLiteral("6")});
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  return text.simplified();
}

QString probedDuration(const QString &movie) {
  return run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                         QStringLiteral("format=duration"), QStringLiteral("-of"),
                                         QStringLiteral("csv=p=0"), movie});
}

// A small fragmented movie such as a recording leaves.
void writeMovie(const QString &path, double seconds) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  int status = -1;
  run(QStringLiteral("ffmpeg"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
       QStringLiteral("-i"), QStringLiteral("testsrc=size=320x240:rate=30"), QStringLiteral("-t"), QString::number(seconds),
       QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
       QStringLiteral("-movflags"), QStringLiteral("frag_keyframe+empty_moov+default_base_moof"), QStringLiteral("-f"),
       QStringLiteral("mov"), path},
      &status);
  ASSERT_EQ(status, 0);
}

void plantLink(const QString &path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); }
void plantPipe(const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }
void plantHugeDocument(const QString &path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\"version\":1,\"padding\":\"");
  ASSERT_TRUE(file.resize(200'000'000));
}

void forgetData() {
  QDir(dataFolder() + QStringLiteral("/Glimmora")).removeRecursively();
}

}  // namespace

TEST(StoredDocuments, PlantedProjectFilesAreReportedKeptAsideAndTheApplicationRuns) {
  forgetData();
  // An interrupted recording whose every document is something else...
  const QString interrupted = projectsFolder() + QStringLiteral("/Glimmora_2025-03-07-14-05-09_3F9A1C.glimmora-rec");
  writeMovie(interrupted + QStringLiteral("/screen.mov"), 3);
  plantLink(interrupted + QStringLiteral("/capture.json"));
  plantPipe(interrupted + QStringLiteral("/project.json"));
  plantLink(interrupted + QStringLiteral("/edit.json"));
  plantPipe(interrupted + QStringLiteral("/edit.draft.json"));
  plantLink(interrupted + QStringLiteral("/input.json"));
  plantLink(interrupted + QStringLiteral("/input.journal"));
  plantHugeDocument(interrupted + QStringLiteral("/render.json"));
  // ...and a finished one with a huge metadata file and a draft that leads to a device.
  const QString finished = projectsFolder() + QStringLiteral("/Glimmora_2025-03-08-10-00-00_0A1B2C.glimmora-rec");
  writeMovie(finished + QStringLiteral("/screen.mov"), 2);
  testsupport::writeFile(finished + QStringLiteral("/capture.json"),
                         R"({"createdAt":"2025-03-08T09:00:00Z","duration":2,"includesMicrophone":false,)"
                         R"("includesSystemAudio":false,"pixelHeight":240,"pixelScale":1,"pixelWidth":320,"version":1})");
  plantHugeDocument(finished + QStringLiteral("/project.json"));
  plantLink(finished + QStringLiteral("/edit.draft.json"));

  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false})");
  ObservedGlimmora app({});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Glimmora Library")).size() == 1; }, 15000));
  // The interrupted recording comes back from its movie.
  screenshot(QStringLiteral("planted-project-library"));
  // The alert comes once the movies are probed, before or after the library window shows: any dialog is it.
  const QString alert = readAndCloseAlert(app.pid(), {}, QStringLiteral("planted-project-recovered"));
  EXPECT_TRUE(alert.contains(QStringLiteral("Recovered an interrupted recording"))) << alert.toStdString();
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(interrupted + QStringLiteral("/capture.json")); }, 20000));
  EXPECT_EQ(QFileInfo(interrupted + QStringLiteral("/capture.json.recovery")).symLinkTarget(), QStringLiteral("/dev/zero"));
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 1; }, 10000));

  // Every planted file the launch met is reported, and the application still answers.
  pause(1500);
  EXPECT_TRUE(app.running());
  EXPECT_TRUE(serviceOwned());
  const QString errors = app.errorOutput();
  const QStringList reported{interrupted + QStringLiteral("/capture.json"), interrupted + QStringLiteral("/project.json"),
                            interrupted + QStringLiteral("/input.journal"), finished + QStringLiteral("/project.json"),
                            finished + QStringLiteral("/edit.draft.json")};
  for (const QString &planted : reported) {
    EXPECT_TRUE(errors.contains(QStringLiteral("Refused the document ") + planted)) << planted.toStdString();
    EXPECT_TRUE(QFileInfo(planted + QStringLiteral(".recovery")).isSymLink() ||
                QFileInfo::exists(planted + QStringLiteral(".recovery")))
        << planted.toStdString();
  }
  EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/zero")).exists() && !QFileInfo(QStringLiteral("/dev/zero")).isFile());
  EXPECT_EQ(app.terminate(), 0);
}

namespace {

// The data folder on a file system of its own that the test can fill:
// a small tmpfs where the test may mount; else the application's file-size
// limit stands in for the disk's end.
class FillableDataFolder {
public:
  FillableDataFolder() {
    QDir().mkpath(dataFolder());
    if (::geteuid() == 0)
      m_mounted = ::mount("glimmora-e2e", QFile::encodeName(dataFolder()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                          "size=96m,mode=0755") == 0;
  }
  ~FillableDataFolder() {
    if (m_mounted) ::umount2(QFile::encodeName(dataFolder()).constData(), MNT_DETACH);
  }
  [[nodiscard]] bool mounted() const { return m_mounted; }
  // Shrinks the file system to what it holds: the next write runs out of space.
  bool fill() {
    struct statvfs info {};
    ::statvfs(QFile::encodeName(dataFolder()).constData(), &info);
    const unsigned long long used = (info.f_blocks - info.f_bfree) * info.f_frsize;
    const QByteArray options = "size=" + QByteArray::number(used);
    return ::mount(nullptr, QFile::encodeName(dataFolder()).constData(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV,
                   options.constData()) == 0;
  }

private:
  bool m_mounted = false;
};

constexpr rlim_t kChildFileLimit = 3 * 1024 * 1024;

}  // namespace

TEST(StoredDocuments, ARecordingOnAFullDiskSaysHowMuchItKeptAndLeavesNoEmptyFile) {
  forgetData();
  FillableDataFolder disk;
  // No mascot: its panels leave the screen while recording and come back as new windows beside the alert.
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": false,)"
                R"( "afterCapture.recording.openVideoEditor": false, "afterCapture.recording.showOverlay": false,)"
                R"( "poboEnabled": false, "poboSideTab": false})");
  // Without a file system of its own, the application's files may not grow past a limit.
  const auto limited = [] {
    rlimit limit{kChildFileLimit, kChildFileLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
  };
  ObservedGlimmora app({QStringLiteral("--autostart")}, disk.mounted() ? std::function<void()>() : limited);
  ASSERT_TRUE(app.waitForService());
  QDBusInterface intents(kService, QStringLiteral("/app/glimmora/Glimmora"), QStringLiteral("app.glimmora.Intents"));
  QDBusPendingCall started = intents.asyncCall(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(started));
  QString folder;
  ASSERT_TRUE(testsupport::waitUntil([&] {
    const QStringList folders = QDir(projectsFolder()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
    folder = folders.isEmpty() ? QString() : projectsFolder() + QLatin1Char('/') + folders.first();
    return !folder.isEmpty() && probedDuration(folder + QStringLiteral("/screen.mov")).toDouble() >= 2;
  }, 20000)) << "a first fragment reaches the disk";
  // The recording bar is up; the alert will be the window that comes.
  const QStringList before = windowsOf(app.pid());
  // A window that changes all the time, so that the movie keeps growing.
  QProcess animation;
  animation.start(QStringLiteral("ffplay"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                             QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("testsrc2=size=800x600:rate=30"), QStringLiteral("-noborder")});
  if (disk.mounted()) {
    ASSERT_TRUE(disk.fill());
  }

  const QString alert = readAndCloseAlert(app.pid(), before, QStringLiteral("full-disk-recording-alert"));
  animation.kill();
  animation.waitForFinished(5000);
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/capture.json")); }, 20000));

  QJsonObject manifest;
  {
    QFile file(folder + QStringLiteral("/capture.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    manifest = QJsonDocument::fromJson(file.readAll()).object();
  }
  const double kept = manifest.value(QStringLiteral("duration")).toDouble();
  EXPECT_NEAR(kept, probedDuration(folder + QStringLiteral("/screen.mov")).toDouble(), 0.15) << "what plays is what is told";
  const qint64 whole = qint64(kept);
  const QString length = QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
  EXPECT_TRUE(alert.contains(QStringLiteral("The recording ended early, but your footage was saved"))) << alert.toStdString();
  EXPECT_TRUE(alert.contains(length + QStringLiteral(" of footage could be saved"))) << alert.toStdString();
  EXPECT_FALSE(alert.contains(QStringLiteral("Everything captured so far was saved"))) << alert.toStdString();
  for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    EXPECT_GT(file.size(), 0) << file.fileName().toStdString() << " is empty";
  }
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/input.json")).size() > 0);
  // The space held back for the finish carried the history record too.
  EXPECT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 1; }, 10000));
  EXPECT_TRUE(app.running());
  EXPECT_EQ(app.terminate(), 0);
}
