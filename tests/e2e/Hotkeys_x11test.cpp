// The global capture shortcuts of the built application under the test X server.
#include "support/TestEnvironment.h"
#include "support/X11OtherClient.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kService = QStringLiteral("app.glimmora.Glimmora");
const QList<xcb_keysym_t> kDigits{XK_1, XK_2, XK_3, XK_4, XK_5};

bool serviceOwned() { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(); }

QString run(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(15000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void key(const QString &combination) { run(QStringLiteral("xdotool"), {QStringLiteral("key"), combination}); }

// Records of the capture history file; -1 while there is no readable file.
int historyRecords() {
  QFile file(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/history.json"));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  return document.isArray() ? int(document.array().size()) : -1;
}

// The screen-capture tool is built beside the application once it exists.
bool captureToolBuilt() {
  return QFileInfo::exists(QFileInfo(QStringLiteral(GLIMMORA_BINARY)).dir().filePath(QStringLiteral("glimmora-screencapture")));
}

class Glimmora {
public:
  Glimmora() {
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(QStringLiteral(GLIMMORA_BINARY), QStringList());
  }
  ~Glimmora() {
    if (m_process.state() != QProcess::NotRunning) {
      ::kill(pid_t(m_process.processId()), SIGTERM);
      if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
      }
    }
    testsupport::waitUntil([] { return !serviceOwned(); }, 5000);
  }
  // The welcome window of a first launch comes after the launch sequence has
  // registered the hot keys.
  bool waitForLaunch() {
    return testsupport::waitUntil(
        [] {
          return !run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                  QStringLiteral("--name"), QStringLiteral("^Welcome to Glimmora$")})
                      .isEmpty();
        },
        10000);
  }
  [[nodiscard]] qint64 pid() const { return m_process.processId(); }

private:
  QProcess m_process;
};

// Another client can no longer grab a combination the application holds.
bool heldByTheApplication(xcb_keysym_t keysym) {
  testsupport::X11OtherClient probe;
  return !probe.grab(keysym, XCB_MOD_MASK_1);
}

bool hasChildProcess(qint64 pid) {
  return !run(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(pid)}).isEmpty();
}

TEST(Hotkeys, TheApplicationHoldsAltOneToFive) {
  Glimmora app;
  ASSERT_TRUE(app.waitForLaunch());
  for (xcb_keysym_t digit : kDigits) EXPECT_TRUE(heldByTheApplication(digit)) << "keysym " << digit;
}

TEST(Hotkeys, AKeyAnotherClientHoldsLeavesTheOthersToTheApplication) {
  testsupport::X11OtherClient other;
  ASSERT_TRUE(other.grab(XK_2, XCB_MOD_MASK_1));
  Glimmora app;
  ASSERT_TRUE(app.waitForLaunch());
  for (xcb_keysym_t digit : {XK_1, XK_3, XK_4, XK_5}) EXPECT_TRUE(heldByTheApplication(digit)) << "keysym " << digit;
}

TEST(Hotkeys, AltOneTakesAFullScreenCaptureIntoTheHistory) {
  if (!captureToolBuilt()) GTEST_SKIP() << "the screen-capture tool is not part of this build";
  Glimmora app;
  ASSERT_TRUE(app.waitForLaunch());
  key(QStringLiteral("alt+1"));
  EXPECT_TRUE(testsupport::waitUntil([] { return historyRecords() == 1; }, 10000));
  const QStringList stored = QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/History")).entryList(QDir::Files);
  EXPECT_EQ(stored.size(), 1) << stored.join(QLatin1Char(' ')).toStdString();
}

TEST(Hotkeys, AltThreeStartsAnAreaSelectionThatEscapeCancels) {
  if (!captureToolBuilt()) GTEST_SKIP() << "the screen-capture tool is not part of this build";
  Glimmora app;
  ASSERT_TRUE(app.waitForLaunch());
  key(QStringLiteral("alt+3"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return hasChildProcess(app.pid()); }, 5000));
  // Let the selection take the keyboard before cancelling it.
  testsupport::waitUntil([] { return false; }, 1000);
  key(QStringLiteral("Escape"));
  EXPECT_TRUE(testsupport::waitUntil([&] { return !hasChildProcess(app.pid()); }, 5000));
  testsupport::waitUntil([] { return false; }, 1000);
  EXPECT_LE(historyRecords(), 0);
  EXPECT_TRUE(QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/History")).entryList(QDir::Files).isEmpty());
}

}  // namespace
