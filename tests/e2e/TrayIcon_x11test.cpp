// The tray icon of the built application, docked in a real tray host.
#include "GlimmoraProcess.h"

#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// The windows of the tray host's panel, as `xwininfo -tree` lists them.
QString trayTree() {
  // trayer's panel: the instance name "panel" of its class "trayer".
  const QString panel =
      run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--classname"), QStringLiteral("^panel$")})
          .section(QLatin1Char('\n'), 0, 0);
  if (panel.isEmpty()) return {};
  return run(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), panel});
}

bool iconDocked() { return trayTree().contains(QStringLiteral("(\"glimmora\" \"Glimmora\")")); }

// The middle of the docked icon on the screen, read off its line in the tree
// ("… ("glimmora" "Glimmora")  22x22+2+5  +1880+5"); nothing while it is not docked.
std::optional<QPoint> iconCentre() {
  static const QRegularExpression line(
      QStringLiteral(R"(\("glimmora" "Glimmora"\)\s+(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+))"));
  const QRegularExpressionMatch match = line.match(trayTree());
  if (!match.hasMatch()) return std::nullopt;
  return QPoint(match.captured(3).toInt() + match.captured(1).toInt() / 2,
                match.captured(4).toInt() + match.captured(2).toInt() / 2);
}

QStringList trayProjectFolders() {
  const QString recordings = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  QStringList folders;
  for (const QString &name : QDir(recordings).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs))
    folders << recordings + QLatin1Char('/') + name;
  return folders;
}

// A tray host at the top right of the screen, for as long as it lives.
class TrayHost {
public:
  TrayHost() {
    m_process.start(QStringLiteral("trayer"),
                    {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                     QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
                     QStringLiteral("32"), QStringLiteral("--SetDockType"), QStringLiteral("true"),
                     QStringLiteral("--transparent"), QStringLiteral("false")});
  }
  ~TrayHost() {
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) m_process.kill();
    m_process.waitForFinished(3000);
  }
  bool waitUntilReady() {
    return m_process.waitForStarted(5000) && testsupport::waitUntil([] { return !trayTree().isEmpty(); }, 10000);
  }

private:
  QProcess m_process;
};

}  // namespace

TEST(TrayIcon, StaysDockedThroughTenCaptures) {
  TrayHost tray;
  ASSERT_TRUE(tray.waitUntilReady()) << "the tray host did not start";
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                    "afterCapture.screenshot.showOverlay": false})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(testsupport::waitUntil(iconDocked, 10000)) << trayTree().toStdString();
  for (int shot = 0; shot < 10; ++shot) {
    QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
    ASSERT_TRUE(finished(call));
    ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
  }
  pause(1000);
  screenshot(QStringLiteral("tray-icon-after-ten-captures"));
  EXPECT_TRUE(iconDocked()) << "the icon left the tray: " << trayTree().toStdString();
  EXPECT_EQ(app.terminate(), 0);
}

// A whole-display recording leaves the bar no room: a click on the icon stops it.
TEST(TrayIcon, AClickOnTheIconStopsAWholeDisplayRecording) {
  TrayHost tray;
  ASSERT_TRUE(tray.waitUntilReady()) << "the tray host did not start";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                    "afterCapture.recording.openVideoEditor": false, "afterCapture.recording.showOverlay": false,
                    "recordingSystemAudio": false})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([] { return iconCentre().has_value(); }, 10000)) << trayTree().toStdString();

  QDBusPendingCall call = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(call));
  ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
  ASSERT_TRUE(testsupport::waitUntil([] {
    const QStringList folders = trayProjectFolders();
    return folders.size() == 1 && QFileInfo::exists(folders[0] + QStringLiteral("/screen.mov"));
  }, 15000));
  pause(1000);
  screenshot(QStringLiteral("tray-icon-while-recording"));
  const QString folder = trayProjectFolders().value(0);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/capture.json"))) << "the recording ended by itself";

  const std::optional<QPoint> icon = iconCentre();
  ASSERT_TRUE(icon) << "the icon left the tray while recording";
  xdotool({QStringLiteral("mousemove"), QString::number(icon->x()), QString::number(icon->y()), QStringLiteral("click"),
           QStringLiteral("1")});
  EXPECT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/capture.json")); }, 20000))
      << "the click did not stop the recording";
  EXPECT_EQ(app.terminate(), 0);
}

// Ten thousand captures: the icon docks and its menu opens while the
// history is read, and a capture then goes in ahead of every record.
TEST(TrayIcon, ALongHistoryLeavesTheMenuAnsweringAndTakesACapture) {
  TrayHost tray;
  ASSERT_TRUE(tray.waitUntilReady()) << "the tray host did not start";
  writeLinkedHistory(10000);
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                    "afterCapture.screenshot.showOverlay": false, "libraryAnalyzeCaptures": false})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([] { return iconCentre().has_value(); }, 20000)) << trayTree().toStdString();
  const auto shownWindows = [] {
    return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                          QStringLiteral("glimmora")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .size();
  };
  const int before = shownWindows();
  const std::optional<QPoint> icon = iconCentre();
  ASSERT_TRUE(icon);
  xdotool({QStringLiteral("mousemove"), QString::number(icon->x()), QString::number(icon->y()), QStringLiteral("click"),
           QStringLiteral("3")});
  EXPECT_TRUE(testsupport::waitUntil([&] { return shownWindows() > before; }, 10000)) << "no menu opened";
  screenSettles();
  screenshot(QStringLiteral("tray-menu-long-history"));
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});

  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(call));
  ASSERT_FALSE(call.isError()) << call.error().message().toStdString();
  const QString taken = QFileInfo(QDBusPendingReply<QString>(call).value()).fileName();
  EXPECT_EQ(app.terminate(), 0);
  const QJsonArray records = historyRecords();
  ASSERT_EQ(records.size(), 10001);
  EXPECT_EQ(records.first().toObject().value(QStringLiteral("fileName")).toString(), taken);
}
