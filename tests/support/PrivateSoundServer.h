#pragma once

// A sound server of one test's own, on a socket of its own, and a way to run
// a test in a process of its own that plays through such a server: Qt's sound
// outputs connect to a server once a process, so a test that takes the server
// away runs apart. Header-only.
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <string>

#include <gtest/gtest.h>

namespace testsupport {

// Started with the modules asked for; PULSE_SERVER names it while it lives.
class PrivateSoundServer {
public:
  explicit PrivateSoundServer(const QStringList &modules) : m_previous(qgetenv("PULSE_SERVER")) {
    const QString folder = sandboxHome() + QStringLiteral("/pulse-%1").arg(++s_count);
    QDir().mkpath(folder);
    m_socket = folder + QStringLiteral("/native");
    QStringList arguments{QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                          QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                          QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(m_socket)};
    for (const QString &module : modules) arguments << QStringLiteral("-L") << module;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    // On a session bus a server takes the bus's name for the sound server, and
    // a second one beside it ends at start.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("DISPLAY"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("pulseaudio"), arguments);
    // The socket shows before the server answers on it.
    m_started = m_process.waitForStarted(5000) &&
                waitUntil([this] { return QFile::exists(m_socket) && answers(); }, 20000);
    qputenv("PULSE_SERVER", address().toUtf8());
  }
  ~PrivateSoundServer() {
    if (m_previous.isEmpty()) qunsetenv("PULSE_SERVER");
    else qputenv("PULSE_SERVER", m_previous);
    m_process.kill();
    m_process.waitForFinished(5000);
  }
  PrivateSoundServer(const PrivateSoundServer &) = delete;
  PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

  [[nodiscard]] static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty(); }
  [[nodiscard]] bool started() const { return m_started; }
  // What the server said, for a test that failed.
  [[nodiscard]] std::string output() { return m_process.readAll().toStdString(); }
  [[nodiscard]] QString address() const { return QStringLiteral("unix:") + m_socket; }
  [[nodiscard]] qint64 processId() const { return m_process.processId(); }

private:
  [[nodiscard]] bool answers() const {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("--server=") + address(), QStringLiteral("info")});
    return pactl.waitForFinished(5000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
  }

  static inline int s_count = 0;
  QByteArray m_previous;
  QProcess m_process;
  QString m_socket;
  bool m_started = false;
};

// In the child run of a test by runAloneWithPrivateSoundServer: its server's process id.
inline constexpr char kPrivateSoundServerPid[] = "GLIMMORA_TEST_PRIVATE_SOUND_SERVER_PID";

[[nodiscard]] inline qint64 privateSoundServerPid() { return qEnvironmentVariableIntValue(kPrivateSoundServerPid); }

// Runs the current test again in a child process whose sound server is one of
// its own, named by kPrivateSoundServerPid, and fails the test with the
// child's output when the child's run fails.
inline void runAloneWithPrivateSoundServer() {
  if (!PrivateSoundServer::available()) GTEST_SKIP() << "no sound server here";
  PrivateSoundServer server({QStringLiteral("module-null-sink sink_name=out")});
  ASSERT_TRUE(server.started()) << server.output();
  const auto *test = testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), server.address());
  environment.insert(QLatin1String(kPrivateSoundServerPid), QString::number(server.processId()));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
  ASSERT_TRUE(child.waitForFinished(90000)) << "the child run did not end";
  EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
      << child.readAll().toStdString();
}

}  // namespace testsupport
