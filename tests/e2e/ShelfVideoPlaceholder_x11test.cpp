// A recording whose movie a full disk cut short, shown on the shelf from the
// tray's recent captures: its first picture cannot be read, so the card keeps
// the black placeholder with the film symbol, dimmed, at the placeholder's
// own proportions.
#include "GlimmoraProcess.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <optional>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString placeholderTrayTree() {
  const QString panel =
      run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--classname"), QStringLiteral("^panel$")})
          .section(QLatin1Char('\n'), 0, 0);
  if (panel.isEmpty()) return {};
  return run(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), panel});
}

// The middle of the application's docked icon on the screen.
std::optional<QPoint> placeholderTrayIcon() {
  static const QRegularExpression line(
      QStringLiteral(R"(\("glimmora" "Glimmora"\)\s+(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+))"));
  const QRegularExpressionMatch match = line.match(placeholderTrayTree());
  if (!match.hasMatch()) return std::nullopt;
  return QPoint(match.captured(3).toInt() + match.captured(1).toInt() / 2,
                match.captured(4).toInt() + match.captured(2).toInt() / 2);
}

// A tray host at the top right of the screen, for as long as it lives.
class PlaceholderTray {
public:
  PlaceholderTray() {
    m_process.start(QStringLiteral("trayer"),
                    {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                     QStringLiteral("--widthtype"), QStringLiteral("request"), QStringLiteral("--height"),
                     QStringLiteral("32"), QStringLiteral("--SetDockType"), QStringLiteral("true"),
                     QStringLiteral("--transparent"), QStringLiteral("false")});
  }
  ~PlaceholderTray() {
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) m_process.kill();
    m_process.waitForFinished(3000);
  }
  bool waitUntilReady() {
    return m_process.waitForStarted(5000) && testsupport::waitUntil([] { return !placeholderTrayTree().isEmpty(); }, 10000);
  }

private:
  QProcess m_process;
};

QString placeholderProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QRect placeholderShelfFrame() {
  const QStringList windows = visibleWindows(QStringLiteral("Glimmora Shelf"));
  return windows.isEmpty() ? QRect() : windowGeometry(windows.first());
}

TEST(ShelfPlaceholderCard, ARecordingWithoutAReadablePictureKeepsThePlaceholderOnItsCard) {
  PlaceholderTray tray;
  ASSERT_TRUE(tray.waitUntilReady()) << "the tray host did not start";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("400")});
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": false,
                    "afterCapture.recording.openVideoEditor": false, "afterCapture.recording.showOverlay": false,
                    "recordingSystemAudio": false, "libraryAnalyzeCaptures": false})");
  {
    GlimmoraProcess recorder({QStringLiteral("--autostart")});
    ASSERT_TRUE(recorder.waitForService());
    QDBusPendingCall begin = callIntent(QStringLiteral("StartScreenRecording"));
    ASSERT_TRUE(finished(begin) && !begin.isError());
    ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(placeholderProject() + QStringLiteral("/screen.mov")); }, 15000));
    pause(2000);
    QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
    ASSERT_TRUE(finished(stop) && !stop.isError());
    ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 1; }, 20000));
    EXPECT_EQ(recorder.terminate(), 0);
  }
  // The disk filled up: only the start of the movie was kept.
  {
    QFile movie(placeholderProject() + QStringLiteral("/screen.mov"));
    ASSERT_TRUE(movie.resize(600));
  }

  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([] { return placeholderTrayIcon().has_value(); }, 20000)) << placeholderTrayTree().toStdString();
  pause(1500);
  const QPoint icon = *placeholderTrayIcon();
  xdotool({QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y()), QStringLiteral("click"),
           QStringLiteral("3")});
  pause(800);
  screenshot(QStringLiteral("placeholder-tray-menu"));
  // "Recent Captures" is the menu's eighth item; its first entry is the recording.
  for (int step = 0; step < 8; ++step) xdotool({QStringLiteral("key"), QStringLiteral("Down")});
  xdotool({QStringLiteral("key"), QStringLiteral("Right")});
  pause(500);
  screenshot(QStringLiteral("placeholder-recent-captures"));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora Shelf")));
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("400")});
  pause(2000);
  const QString shotPath = testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/placeholder-card.png");
  screenshot(QStringLiteral("placeholder-card"));
  const QRect panel = placeholderShelfFrame();
  ASSERT_FALSE(panel.isEmpty());
  const QImage shot(shotPath);
  ASSERT_FALSE(shot.isNull());

  // The only card, at the bottom of the panel: 168 × 118 points, the
  // placeholder filled into it (a scale of 168 / 520).
  const QRect card(panel.x() + 28, panel.bottom() + 1 - 24 - 118, 168, 118);
  // Clear of the play badge in the bottom corner.
  const QRect middle = card.adjusted(40, 30, -40, -30);
  int brightest = 0, dark = 0, all = 0;
  QRect lit;
  for (int y = middle.top(); y <= middle.bottom(); ++y)
    for (int x = middle.left(); x <= middle.right(); ++x) {
      const QColor pixel = shot.pixelColor(x, y);
      const int grey = std::max({pixel.red(), pixel.green(), pixel.blue()});
      brightest = std::max(brightest, grey);
      ++all;
      if (grey <= 12) ++dark;
      if (grey > 96) lit |= QRect(x, y, 1, 1);
    }
  EXPECT_GT(dark, all * 3 / 4) << "black around the symbol";
  EXPECT_NEAR(brightest, qRound(0.85 * 255), 12) << "the symbol drawn in white at 85 %";
  ASSERT_FALSE(lit.isEmpty());
  EXPECT_NEAR(lit.center().x(), card.center().x(), 3) << "the symbol in the middle of the card";
  EXPECT_NEAR(lit.center().y(), card.center().y(), 3);
  // The film symbol fills most of a 96-point box of the 520-point placeholder.
  const double scale = 168.0 / 520.0;
  EXPECT_GE(lit.width(), 76 * scale - 2);
  EXPECT_LE(lit.width(), 96 * scale - 1) << "within its box";
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace
