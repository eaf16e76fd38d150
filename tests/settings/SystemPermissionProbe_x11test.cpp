// The desktop's answers, asked of the test X server and of a sound server of the test's own.
#include "settings/model/PermissionProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using Kind = SettingsPermissions::Kind;

TEST(SystemPermissionProbe, TheXServerLetsTheScreenBeGrabbedAndInputBeFollowed) {
  const auto probe = makeSystemPermissionProbe();
  EXPECT_TRUE(probe->grantedKinds().contains(Kind::screenRecording));
  EXPECT_TRUE(probe->request(Kind::screenRecording));
  EXPECT_TRUE(probe->inputMonitoringGranted());
}

// A sound server with the sources a test asks for, on a socket of its own.
class SoundServer {
public:
  explicit SoundServer(const QStringList &modules) {
    const QString folder = testsupport::sandboxHome() + QStringLiteral("/pulse-%1").arg(++s_count);
    QDir().mkpath(folder);
    m_socket = folder + QStringLiteral("/native");
    QStringList arguments{QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                          QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
                          QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(m_socket)};
    for (const QString &module : modules) arguments << QStringLiteral("-L") << module;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral("pulseaudio"), arguments);
    m_started = m_process.waitForStarted(5000) && testsupport::waitUntil([this] { return QFile::exists(m_socket); });
    qputenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8());
  }
  ~SoundServer() {
    qunsetenv("PULSE_SERVER");
    m_process.kill();
    m_process.waitForFinished(5000);
  }
  [[nodiscard]] bool started() const { return m_started; }

private:
  static inline int s_count = 0;
  QProcess m_process;
  QString m_socket;
  bool m_started = false;
};

TEST(SystemPermissionProbe, AMicrophoneSourceIsAllowedAndCanBeOpened) {
  if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) GTEST_SKIP() << "no sound server here";
  SoundServer server({QStringLiteral("module-null-source source_name=mic"), QStringLiteral("module-null-sink sink_name=out")});
  ASSERT_TRUE(server.started());
  const auto probe = makeSystemPermissionProbe();
  EXPECT_TRUE(probe->grantedKinds().contains(Kind::microphone));
  EXPECT_TRUE(probe->request(Kind::microphone));
}

TEST(SystemPermissionProbe, OnlyTheEchoOfAnOutputIsNoMicrophone) {
  if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) GTEST_SKIP() << "no sound server here";
  SoundServer server({QStringLiteral("module-null-sink sink_name=out")});
  ASSERT_TRUE(server.started());
  EXPECT_FALSE(makeSystemPermissionProbe()->grantedKinds().contains(Kind::microphone));
}

TEST(SystemPermissionProbe, WithoutASoundServerThereIsNoMicrophone) {
  qputenv("PULSE_SERVER", "unix:" + testsupport::sandboxHome().toUtf8() + "/no-such-socket");
  const auto probe = makeSystemPermissionProbe();
  EXPECT_FALSE(probe->grantedKinds().contains(Kind::microphone));
  EXPECT_FALSE(probe->request(Kind::microphone));
  qunsetenv("PULSE_SERVER");
}

}  // namespace
