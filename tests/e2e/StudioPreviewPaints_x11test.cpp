// The Studio's preview in the running application, playing a recording it
// made of a box moving across the screen: the canvas paints (its
// "glimmora.studio.canvas" debug lines) keep to the pictures the recording
// holds, and stop once playback has ended.
#include "GlimmoraProcess.h"
#include "LoggedGlimmora.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

using namespace e2e;

namespace {

// A box gliding across a window at the display's pace, so the recording holds a picture for every step.
class MovingBox final : public QWidget {
public:
  MovingBox() {
    setWindowTitle(QStringLiteral("Moving box"));
    setFixedSize(800, 450);
    move(100, 100);
    m_ticks.setInterval(16);
    connect(&m_ticks, &QTimer::timeout, this, [this] {
      m_step = (m_step + 6) % (width() - 120);
      update();
    });
    m_ticks.start();
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xf4, 0xf1, 0xea));
    painter.fillRect(QRect(m_step, 160, 120, 120), QColor(0xc0, 0x30, 0x30));
  }

private:
  QTimer m_ticks;
  int m_step = 0;
};

QString previewProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

// The time stamps of the screen movie's pictures, in seconds.
std::vector<double> pictureTimes(const QString &movie) {
  const QString out = run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                      QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                                      QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time"),
                                                      QStringLiteral("-of"), QStringLiteral("csv=p=0"), movie});
  std::vector<double> times;
  for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    bool ok = false;
    const double time = line.trimmed().toDouble(&ok);
    if (ok) times.push_back(time);
  }
  std::sort(times.begin(), times.end());
  return times;
}

// The times shown by the canvas's paints, in the order painted.
std::vector<double> paintedTimes(const QString &log) {
  static const QRegularExpression paint(QStringLiteral("glimmora\\.studio\\.canvas: paint \\d+x\\d+ at (\\S+)"));
  std::vector<double> times;
  for (auto found = paint.globalMatch(log); found.hasNext();) times.push_back(found.next().captured(1).toDouble());
  return times;
}

}  // namespace

TEST(StudioPreviewPaints, PlayingPaintsNoMoreThanTheRecordingsPicturesAndNothingOnceEnded) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("1900"), QStringLiteral("1060")});
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("glimmora.studio.canvas.debug=true"));
  environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
  LoggedGlimmora app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false,)"
                                    R"( "playSounds": false, "afterCapture.recording.openVideoEditor": true,)"
                                    R"( "afterCapture.recording.showOverlay": false})"),
                      QStringList{QStringLiteral("--autostart")}),
                     environment);
  ASSERT_TRUE(app.waitForService());

  MovingBox box;
  box.show();
  ASSERT_TRUE(waitForWindow(QStringLiteral("Moving box")));
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(previewProject() + QStringLiteral("/screen.mov")); },
                                     15000));
  pause(5000);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());
  box.hide();
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  const QString window = studioMainWindow();
  pause(3000);
  const std::vector<double> pictures = pictureTimes(previewProject() + QStringLiteral("/screen.mov"));
  ASSERT_GT(pictures.size(), 30u) << "the box moved through the recording";

  // Two seconds of playing, from the first paint past 1 s: the stretch of the recording those paints
  // showed, and the pictures it holds, come from the paints' own times, whenever the sound started.
  pressInWindow(window, QStringLiteral("space"));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        const std::vector<double> painted = paintedTimes(app.log());
        return !painted.empty() && painted.back() >= 1.0;
      },
      10000))
      << "the playhead moved on";
  const std::size_t before = paintedTimes(app.log()).size();
  pause(2000);
  const std::vector<double> all = paintedTimes(app.log());
  const std::vector<double> stretch(all.begin() + std::ptrdiff_t(before), all.end());
  ASSERT_FALSE(stretch.empty());
  const double from = stretch.front(), to = stretch.back();
  ASSERT_GT(to - from, 1.0) << "played from " << from << " s";
  const auto held =
      std::count_if(pictures.begin(), pictures.end(), [&](double t) { return t >= from - 1e-4 && t <= to + 1e-4; });
  ASSERT_GT(held, 20) << "pictures recorded from " << from << " to " << to << " s";
  const int playing = int(stretch.size());
  EXPECT_LE(playing, held + held / 10 + 2) << held << " pictures recorded from " << from << " to " << to << " s";
  const std::set<double> shown(stretch.begin(), stretch.end());
  EXPECT_GE(int(shown.size()), held / 3) << "of the " << held << " pictures from " << from << " to " << to << " s";

  // Playback ends with the recording and the picture stands still: nothing more is painted.
  pause(3500);
  const std::size_t ended = paintedTimes(app.log()).size();
  pause(1500);
  EXPECT_EQ(paintedTimes(app.log()).size(), ended);
}
