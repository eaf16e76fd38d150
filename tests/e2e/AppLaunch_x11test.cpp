// Drives the built application under the test X server and session bus.
#include "GlimmoraProcess.h"
#include "LoggedGlimmora.h"
#include "support/DescriptorTableSize.h"
#include "support/ProcessThreads.h"
#include "support/Sanitizer.h"

#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace e2e;
using Glimmora = e2e::GlimmoraProcess;

TEST(AppLaunch, FirstLaunchShowsTheWelcome) {
  Glimmora app;
  ASSERT_TRUE(app.waitForService());
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Welcome to Glimmora")).size() == 1; }));
  screenshot(QStringLiteral("welcome"));
  EXPECT_TRUE(visibleWindows(QStringLiteral("Glimmora Library")).isEmpty());
  EXPECT_EQ(app.terminate(), 0);
}

TEST(AppLaunch, AfterTheWelcomeTheLibraryOpens) {
  writeDefaults(R"({"glimmora.welcomeDone": true})");
  Glimmora app;
  ASSERT_TRUE(app.waitForService());
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Glimmora Library")).size() == 1; }));
  screenshot(QStringLiteral("library"));
  EXPECT_TRUE(visibleWindows(QStringLiteral("Welcome to Glimmora")).isEmpty());
  EXPECT_EQ(app.terminate(), 0);
}

TEST(AppLaunch, LoginLaunchAfterTheWelcomeOpensNoWindowUntilReopened) {
  // The mascot and its side tab show whenever they are on; this is about the windows a launch opens.
  writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false})");
  Glimmora app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  // Give the launch decision time to run; nothing may appear.
  testsupport::waitUntil([] { return false; }, 1500);
  const QStringList shown = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                             QStringLiteral("--pid"), QString::number(app.pid())})
                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QStringList names;
  for (const QString &window : shown)
    names << run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed();
  EXPECT_TRUE(shown.isEmpty()) << names.join(QStringLiteral(", ")).toStdString();

  int status = -1;
  run(QStringLiteral(GLIMMORA_BINARY), {}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Glimmora Library")).size() == 1; }));
  EXPECT_EQ(app.terminate(), 0);
}

namespace {

// A full-screen window of one colour behind everything else.
class Backdrop final : public QWidget {
public:
  static constexpr QRgb kColour = 0xFF00FF00;
  Backdrop() {
    setWindowTitle(QStringLiteral("Backdrop"));
    setGeometry(QGuiApplication::primaryScreen()->geometry());
    setWindowFlag(Qt::FramelessWindowHint);
  }

protected:
  void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kColour); }
};

}  // namespace

// The bus name goes up before the launch's windows: a capture asked for as
// soon as it shows is taken, without the windows the launch opens, and the
// launch goes on after it.
TEST(AppLaunch, ACaptureAskedForAtTheStartIsTakenBeforeTheLibraryOpens) {
  Backdrop backdrop;
  backdrop.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return backdrop.isVisible(); }));
  ownWindowSettles(backdrop);
  writeDefaults(R"({"glimmora.welcomeDone": true})");
  Glimmora app;
  ASSERT_TRUE(testsupport::waitUntil(serviceOwned, 10000));
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> reply = call;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  ASSERT_TRUE(testsupport::waitUntil([] { return historyRecords().size() == 1; }));

  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library")));
  const QRect library = windowGeometry(visibleWindows(QStringLiteral("Glimmora Library")).first());
  ASSERT_FALSE(library.isEmpty());
  const QImage captured = QImage(reply.value()).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(captured.isNull());
  captured.save(testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/capture-at-start.png"));
  const QRect inside = library.intersected(captured.rect());
  qint64 foreign = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) foreign += captured.pixel(x, y) != Backdrop::kColour;
  EXPECT_EQ(foreign, 0) << "the library window is in the capture";
  EXPECT_EQ(app.terminate(), 0);
}

// The second launch never connects to the display: one it cannot reach
// changes nothing.
TEST(AppLaunch, ASecondLaunchHandsItsImageToTheFirst) {
  writeDefaults(R"({"glimmora.welcomeDone": true})");
  Glimmora app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const QString path = testsupport::sandboxHome() + QStringLiteral("/some.png");
  ASSERT_TRUE(image.save(path));

  QProcess second;
  second.setWorkingDirectory(testsupport::sandboxHome());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  int nowhere = 250;
  while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(nowhere))) ++nowhere;
  environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(nowhere));
  second.setProcessEnvironment(environment);
  second.start(QStringLiteral(GLIMMORA_BINARY), {QStringLiteral("some.png")});
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(kAnnotationWindowTitle).size() == 1; }));
  EXPECT_TRUE(visibleWindows(QStringLiteral("Glimmora Library")).isEmpty());
  EXPECT_EQ(app.terminate(), 0);
}

TEST(AppLaunch, OpeningAFileAtLaunchShowsOnlyItsEditor) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::green);
  const QString path = testsupport::sandboxHome() + QStringLiteral("/first.png");
  ASSERT_TRUE(image.save(path));
  Glimmora app({path});
  ASSERT_TRUE(app.waitForService());
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(kAnnotationWindowTitle).size() == 1; }));
  testsupport::waitUntil([] { return false; }, 500);
  EXPECT_TRUE(visibleWindows(QStringLiteral("Welcome to Glimmora")).isEmpty());
  EXPECT_EQ(app.terminate(), 0);
}

// One instance per data folder, whatever the session: a launch that finds
// the folder held and cannot reach the holder on its own bus (another
// session, or none) does not start, and says why.
TEST(AppLaunch, ASecondInstanceOnTheSameDataFolderOutOfReachDoesNotStart) {
  writeDefaults(R"({"glimmora.welcomeDone": true})");
  Glimmora app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());

  QProcess second;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/glimmora-bus"));
  second.setProcessEnvironment(environment);
  second.setProcessChannelMode(QProcess::MergedChannels);
  second.start(QStringLiteral(GLIMMORA_BINARY), {QStringLiteral("--autostart")});
  ASSERT_TRUE(second.waitForFinished(15000));
  const QString said = QString::fromLocal8Bit(second.readAll());
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1) << said.toStdString();
  EXPECT_TRUE(said.contains(QLatin1String("already running with the data folder"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("(process %1)").arg(app.pid()))) << said.toStdString();

  // The first goes on, holding the folder, and answers.
  EXPECT_TRUE(serviceOwned());
  QDBusPendingCall call = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(call, 5000));
  EXPECT_EQ(call.error().name(), QStringLiteral("app.glimmora.Error.NoActiveRecording"));
  EXPECT_EQ(app.terminate(), 0);
}

// A capture much smaller than the editor opens at a whole multiple of its
// pixels: columns one pixel wide of pure red and pure blue stay pure on the
// screen, where an in-between scale would blend them into purples.
TEST(AppLaunch, ASmallCaptureOpensSharp) {
  QImage image(280, 150, QImage::Format_RGB32);
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) image.setPixel(x, y, x % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  const QString path = testsupport::sandboxHome() + QStringLiteral("/small.png");
  ASSERT_TRUE(image.save(path));
  writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false})");
  Glimmora app({path});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([] { return visibleWindows(kAnnotationWindowTitle).size() == 1; }));
  windowComesToRest(kAnnotationWindowTitle, 300);
  screenshot(QStringLiteral("small_capture_editor"));
  const QImage shot = QImage(testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/small_capture_editor.png"))
                          .convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  qint64 pure = 0;
  qint64 blended = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb pixel = shot.pixel(x, y);
      const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
      if (g > 30) continue;
      if ((r == 255 && b == 0) || (r == 0 && b == 255)) ++pure;
      else if (r > 60 && b > 60) ++blended;
    }
  // Every source pixel shows at least once, whole.
  EXPECT_GE(pure, qint64(image.width()) * image.height());
  EXPECT_LT(blended, pure / 50) << "pure " << pure << ", blended " << blended;
  EXPECT_EQ(app.terminate(), 0);
}

namespace {

const QByteArray kImagePlugins("/imageformats/");
const QByteArray kFontCaches("/cache/fontconfig/");

// Resident kB of the GUI thread's stack (the process's first one).
qint64 mainStackResidentKb(qint64 pid) {
  QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
  if (!smaps.open(QIODevice::ReadOnly)) return -1;
  bool inStack = false;
  for (const QByteArray &line : smaps.readAll().split('\n')) {
    if (line.contains(" [stack]")) inStack = true;
    else if (inStack && line.startsWith("Rss:")) return line.mid(4).trimmed().split(' ').constFirst().toLongLong();
  }
  return -1;
}

// The event loop's own frames fit well within it under any build; what the
// introduction's deepest calls touched (80 kB) does not.
constexpr qint64 kIdleMainStackKb = 48;

}  // namespace

// The mascot shows from a login launch on, and nothing else reads pictures
// or draws text then: Qt's image plugins and the font configuration, two
// megabytes with their libraries and caches, stay unloaded until a capture
// starts, whose picture and notices need them.
TEST(AppLaunch, ALoginLaunchLoadsImagePluginsAndFontsOnlyWhenACaptureStarts) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "poboIntroduced": true})");
  // A pointer left where the mascot appears would hover it, and its hover draws text.
  xdotool({QStringLiteral("mousemove"), QStringLiteral("1"), QStringLiteral("1")});
  Glimmora app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pobo"))) << "the mascot shows";
  pause(1500);
  EXPECT_FALSE(mapsFile(app.pid(), kImagePlugins));
  EXPECT_FALSE(mapsFile(app.pid(), kFontCaches));

  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> reply = call;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  EXPECT_FALSE(QImage(reply.value()).isNull());
  EXPECT_TRUE(
      testsupport::waitUntil([&] { return mapsFile(app.pid(), kImagePlugins) && mapsFile(app.pid(), kFontCaches); }));
  EXPECT_EQ(app.terminate(), 0);
}

// The window icon comes with the first window of the task bar: the mascot's
// panels show without it (drawing it loads the SVG engine), and a reopen's
// library window has it.
TEST(AppLaunch, TheWindowIconComesWithTheFirstTaskBarWindow) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "poboIntroduced": true})");
  Glimmora app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pobo")));
  pause(1000);
  EXPECT_FALSE(mapsFile(app.pid(), "/iconengines/"));

  int status = -1;
  run(QStringLiteral(GLIMMORA_BINARY), {}, &status);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Library")));
  const QString library = visibleWindows(QStringLiteral("Glimmora Library")).first();
  EXPECT_TRUE(testsupport::waitUntil([&] {
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), library, QStringLiteral("_NET_WM_ICON")})
        .contains(QLatin1String("Icon ("));
  })) << "the library window has the icon";
  EXPECT_EQ(app.terminate(), 0);
}

// The table of open files starts large enough for all the application opens
// later: growing it while threads run waits on the thread that opens a file.
TEST(AppLaunch, TheDescriptorTableStartsWithRoomForEveryFileLaterOpen) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < 1024) GTEST_SKIP() << "the limit on open files is too low";
  writeDefaults(R"({"glimmora.welcomeDone": true, "poboIntroduced": true})");
  Glimmora app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  EXPECT_GE(testsupport::descriptorTableSize(QString::number(app.pid())), 1024);
  EXPECT_EQ(app.terminate(), 0);
}

// What the mascot's introduction drew once goes back to the system after its
// balloon has gone and the application has gone quiet, and what the launch's
// workers left once their threads have ended; the application goes on as
// before: a capture taken afterwards is whole, and the library opens.
TEST(AppLaunch, TheIntroductionGivesBackItsMemoryOnceItsBalloonHasGone) {
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false})");
  xdotool({QStringLiteral("mousemove"), QStringLiteral("1"), QStringLiteral("1")});
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("glimmora.app.memory.debug=true"));
  environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
  LoggedGlimmora app({QStringLiteral("--autostart")}, environment);
  ASSERT_TRUE(app.waitForService());
  // Under AddressSanitizer the heap is the sanitizer's, and a give-back
  // finds nothing of the C library's to hand back: it says so.
  const QString gaveBack = testsupport::kUnderAddressSanitizer ? QStringLiteral("freed memory")
                                                               : QStringLiteral("glimmora.app.memory: gave back");
  const auto givenBack = [&app, &gaveBack] { return int(app.log().count(gaveBack)); };
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pobo balloon"))) << "the mascot introduces itself";
  ASSERT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Pobo balloon")).isEmpty(); }, 15000));
  const int whenGone = givenBack();
  EXPECT_TRUE(testsupport::waitUntil([&] { return givenBack() > whenGone; }, 10000)) << app.log().toStdString();
  // The library's index, and Qt's pool after it, end their threads a few
  // seconds after the index has read everything: what they leave goes back
  // once they have ended.
  const QString threadsEnded = QStringLiteral("glimmora.app.memory: quiet period after the index's threads ended");
  ASSERT_TRUE(testsupport::waitUntil([&] { return app.log().contains(threadsEnded); }, 15000))
      << app.log().toStdString();
  const int whenEnded = givenBack();
  ASSERT_TRUE(testsupport::waitUntil([&] { return givenBack() > whenEnded; }, 10000)) << app.log().toStdString();
  EXPECT_EQ(testsupport::threadPolicies(app.pid(), "Thread (pooled)").size(), 0)
      << "a pool's thread outlived the moment";
  EXPECT_EQ(testsupport::threadPolicies(app.pid(), "CaptureLibraryIndexStore").size(), 0);
  // The GUI thread's stack below the event loop went back with the heap.
  const qint64 stackKb = mainStackResidentKb(app.pid());
  EXPECT_GT(stackKb, 0);
  EXPECT_LE(stackKb, kIdleMainStackKb);

  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  QDBusPendingReply<QString> reply = call;
  ASSERT_FALSE(reply.isError()) << reply.error().message().toStdString();
  EXPECT_EQ(QImage(reply.value()).size(), QGuiApplication::primaryScreen()->geometry().size());
  int status = -1;
  run(QStringLiteral(GLIMMORA_BINARY), {}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(waitForWindow(QStringLiteral("Glimmora Library")));
  EXPECT_EQ(app.terminate(), 0);
}
