// Drives the built application under the test X server and session bus.
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kService = QStringLiteral("app.glimmora.Glimmora");

QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(15000);
  if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Visible windows whose title is exactly `title`.
QStringList visibleWindows(const QString &title) {
  const QString out = run(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
  return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

bool serviceOwned() {
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value();
}

void writeDefaults(const QByteArray &json) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/config/Glimmora");
  QDir().mkpath(folder);
  QFile file(folder + QStringLiteral("/defaults.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(json);
}

void screenshot(const QString &name) {
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                 testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png")});
}

class Glimmora {
public:
  explicit Glimmora(const QStringList &arguments = {}) {
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(GLIMMORA_BINARY), arguments);
  }
  ~Glimmora() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(5000);
    }
    testsupport::waitUntil([] { return !serviceOwned(); }, 5000);
  }
  bool waitForService() { return testsupport::waitUntil(serviceOwned, 10000); }
  qint64 pid() const { return m_process.processId(); }
  // Sends SIGTERM and returns the exit status, or -1 when it did not exit normally.
  int terminate() {
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(10000) || m_process.exitStatus() != QProcess::NormalExit) return -1;
    return m_process.exitCode();
  }

private:
  QProcess m_process;
};

}  // namespace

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
  writeDefaults(R"({"glimmora.welcomeDone": true})");
  Glimmora app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  // Give the launch decision time to run; nothing may appear.
  testsupport::waitUntil([] { return false; }, 1500);
  EXPECT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                                QString::number(app.pid())})
                  .isEmpty());

  int status = -1;
  run(QStringLiteral(GLIMMORA_BINARY), {}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Glimmora Library")).size() == 1; }));
  EXPECT_EQ(app.terminate(), 0);
}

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
  second.start(QStringLiteral(GLIMMORA_BINARY), {QStringLiteral("some.png")});
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Glimmora Annotate")).size() == 1; }));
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
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(QStringLiteral("Glimmora Annotate")).size() == 1; }));
  testsupport::waitUntil([] { return false; }, 500);
  EXPECT_TRUE(visibleWindows(QStringLiteral("Welcome to Glimmora")).isEmpty());
  EXPECT_EQ(app.terminate(), 0);
}
