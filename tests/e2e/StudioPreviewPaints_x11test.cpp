// The Studio's preview in the running application, playing a recording it
// made of a box moving across the screen: the canvas paints (its
// "glimmora.studio.canvas" debug lines) keep to the pictures the recording
// holds, and stop once playback has ended.
#include "GlimmoraProcess.h"
#include "LoggedGlimmora.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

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

int paintsIn(const QString &log) { return int(log.count(QStringLiteral("glimmora.studio.canvas: paint "))); }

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

  // Between 1.5 s and 3.5 s of playing: past the start, short of the end.
  pressInWindow(window, QStringLiteral("space"));
  pause(1500);
  const int before = paintsIn(app.log());
  pause(2000);
  const int playing = paintsIn(app.log()) - before;
  const auto held = std::count_if(pictures.begin(), pictures.end(), [](double t) { return t >= 1.5 && t < 3.5; });
  ASSERT_GT(held, 20) << "pictures recorded over the stretch";
  EXPECT_LE(playing, held + held / 10 + 2) << held << " pictures recorded over the stretch";
  EXPECT_GE(playing, held / 3) << "the preview shows the pictures as they come";

  // Playback ends with the recording and the picture stands still: nothing more is painted.
  pause(3500);
  const int ended = paintsIn(app.log());
  pause(1500);
  EXPECT_EQ(paintsIn(app.log()) - ended, 0);
}
