// The Studio window's springs seen on the screen: hiding the inspector slides
// the column's edge through the widths in between before the final layout,
// and showing it again brings the edge back; a zoom dragged out on its lane
// and deleted again comes and goes; a split at the playhead brings the new
// clip into the clip lane. The grabs are kept beside the test's screenshots.
#include "GlimmoraProcess.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace e2e;

namespace {

constexpr int kPanel = 328;      // the inspector and its margins
constexpr int kDockHeight = 301;  // the timeline dock of a recording without a camera

QString animationProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QJsonArray animationDraft(const QString &project, const char *key) {
  QFile file(project + QStringLiteral("/edit.draft.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(key)).toArray();
}

// The window's picture now: raw pixels, quicker to take than a PNG.
QImage grabWindow(const QString &window, QSize size) {
  const QString path = testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/studio-animation-grab.rgb");
  run(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("-depth"), QStringLiteral("8"),
                                 QStringLiteral("rgb:") + path});
  const QByteArray bytes = testsupport::readFile(path);
  if (bytes.size() != qsizetype(size.width()) * size.height() * 3) return {};
  QImage picture(size, QImage::Format_RGB888);
  for (int y = 0; y < size.height(); ++y)
    std::memcpy(picture.scanLine(y), bytes.constData() + qsizetype(y) * size.width() * 3, size_t(size.width()) * 3);
  return picture;
}

bool near(const QColor &a, const QColor &b) {
  return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
}

// The column's edge: along the empty strip over the ruler, the first pixel
// past the dock's colour (taken beside the gutter's symbols), read from the
// dock's side, since the column's own card is nearly the dock's colour.
int columnEdge(const QImage &picture) {
  const int y = std::max(0, picture.height() - kDockHeight + 60);
  const QColor dock = picture.pixelColor(6, y);
  for (int x = 60; x < picture.width(); ++x)
    if (!near(picture.pixelColor(x, y), dock)) return x;
  return picture.width();
}

void keepGrab(const QImage &picture, const QString &name) {
  picture.save(testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Does `act` while a screen recorder films the window at 15 frames a second;
// `measure` of every frame. The first frame whose measure is `inBetween` and
// the picture at rest are kept under `name`.
std::vector<int> filmWhile(const QString &window, double seconds, const QString &name, const std::function<void()> &act,
                           const std::function<int(const QImage &)> &measure, const std::function<bool(int)> &inBetween) {
  const QRect frame = clientArea(window);
  QDir frames(testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/") + name + QStringLiteral("-frames"));
  frames.removeRecursively();
  frames.mkpath(QStringLiteral("."));
  QProcess film;
  film.start(QStringLiteral("ffmpeg"),
             {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("x11grab"),
              QStringLiteral("-framerate"), QStringLiteral("15"), QStringLiteral("-video_size"),
              QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height()), QStringLiteral("-i"),
              qEnvironmentVariable("DISPLAY") + QStringLiteral("+%1,%2").arg(frame.left()).arg(frame.top()),
              QStringLiteral("-t"), QString::number(seconds), frames.filePath(QStringLiteral("frame-%03d.png"))});
  film.waitForStarted();
  // Acted on once the first frame is filmed: the film holds the window as it stood.
  testsupport::waitUntil([&] { return frames.exists(QStringLiteral("frame-001.png")); }, 10000);
  act();
  film.waitForFinished(int(seconds * 1000) + 20000);
  std::vector<int> measures;
  bool keptMiddle = false;
  for (const QString &file : frames.entryList({QStringLiteral("frame-*.png")}, QDir::Files, QDir::Name)) {
    const QImage picture(frames.filePath(file));
    if (picture.isNull()) continue;
    measures.push_back(measure(picture));
    if (!keptMiddle && inBetween(measures.back())) {
      keepGrab(picture, name + QStringLiteral("-moving"));
      keptMiddle = true;
    }
  }
  screenSettles(frame, 300);
  keepGrab(grabWindow(window, frame.size()), name + QStringLiteral("-rest"));
  return measures;
}

// Clicks at a point of the window while it is filmed; the column edge in every frame.
std::vector<int> clickAndWatch(const QString &window, QPoint at, double seconds, const QString &name,
                               const std::function<bool(int)> &inBetween) {
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
  pause(200);
  return filmWhile(window, seconds, name, [] { xdotool({QStringLiteral("click"), QStringLiteral("1")}); }, columnEdge,
                   inBetween);
}

// Along a row of the clip lane, between two x, the longest run of pixels that are
// not the black of the recording's filmstrip: the lane's ground or the selection
// ring showing where a clip is not (yet) drawn in full.
int longestGap(const QImage &picture, int y, int from, int to) {
  int longest = 0;
  int run = 0;
  for (int x = std::max(0, from); x < std::min(to, picture.width()); ++x) {
    const QColor pixel = picture.pixelColor(x, y);
    run = std::max({pixel.red(), pixel.green(), pixel.blue()}) > 60 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

TEST(StudioAnimation, HidingTheInspectorSlidesThroughWidthsInBetween) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(animationProject() + QStringLiteral("/screen.mov")); }, 15000));
  pause(3000);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());
  const QString project = animationProject();
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  const QString window = studioMainWindow();
  screenSettles(clientArea(window), 300, 20000);
  const QRect frame = clientArea(window);
  const int shownEdge = frame.width() - kPanel;
  ASSERT_NEAR(columnEdge(grabWindow(window, frame.size())), shownEdge, 2) << "the inspector is shown at first";

  // The toggle is the header's last control, 14 points in from the column's edge.
  const QPoint hideToggle(frame.left() + shownEdge - 14 - 16, frame.top() + 26);
  const auto between = [&](int edge) { return edge > shownEdge + 8 && edge < frame.width() - 8; };
  const std::vector<int> hiding =
      clickAndWatch(window, hideToggle, 3, QStringLiteral("studio-animation-inspector-hide"), between);
  ASSERT_FALSE(hiding.empty());
  EXPECT_TRUE(std::any_of(hiding.begin(), hiding.end(), between))
      << "no width in between among " << hiding.size() << " frames, first " << hiding.front() << ", last " << hiding.back();
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::abs(columnEdge(grabWindow(window, frame.size())) - frame.width()) <= 2; },
                                     3000))
      << "the column ends at the window's edge";

  // Shown again, the edge comes back the same way.
  const QPoint showToggle(frame.left() + frame.width() - 14 - 16, frame.top() + 26);
  const std::vector<int> showing =
      clickAndWatch(window, showToggle, 3, QStringLiteral("studio-animation-inspector-show"), between);
  EXPECT_TRUE(std::any_of(showing.begin(), showing.end(), between));
  ASSERT_TRUE(testsupport::waitUntil([&] { return std::abs(columnEdge(grabWindow(window, frame.size())) - shownEdge) <= 2; },
                                     3000));

  // A zoom dragged out on its lane comes in; the Delete key takes it away again.
  const int lanesLeft = frame.left() + 40;
  const int lanesWidth = shownEdge - 40;
  const int zoomY = frame.bottom() + 1 - 204 + 124 + 15;
  xdotool({QStringLiteral("mousemove"), QString::number(lanesLeft + lanesWidth / 5), QString::number(zoomY)});
  pause(100);
  xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int i = 1; i <= 8; ++i) {
    xdotool({QStringLiteral("mousemove"), QString::number(lanesLeft + lanesWidth / 5 + lanesWidth * 2 / 5 * i / 8),
             QString::number(zoomY)});
    pause(30);
  }
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
  keepGrab(grabWindow(window, frame.size()), QStringLiteral("studio-animation-zoom-coming"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return animationDraft(project, "zoomCues").size() == 1; }, 5000));
  screenSettles(frame, 300);
  keepGrab(grabWindow(window, frame.size()), QStringLiteral("studio-animation-zoom-rest"));
  xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
  keepGrab(grabWindow(window, frame.size()), QStringLiteral("studio-animation-zoom-leaving"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return animationDraft(project, "zoomCues").isEmpty(); }, 5000));
  screenSettles(frame, 300);
  keepGrab(grabWindow(window, frame.size()), QStringLiteral("studio-animation-zoom-gone"));
  // The playhead set at 40 % of the recording on the ruler, Ctrl+B splits there: the new clip
  // comes in from smaller, so the lane's ground shows along the top of its place on the way.
  const int rulerY = frame.bottom() + 1 - kDockHeight + 55 + 28;
  const int splitX = lanesWidth * 2 / 5;
  xdotool({QStringLiteral("mousemove"), QString::number(lanesLeft + splitX), QString::number(rulerY)});
  pause(100);
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  screenSettles(frame);
  xdotool({QStringLiteral("mousemove"), QString::number(frame.left() + 300), QString::number(frame.top() + 300)});
  screenSettles(frame, 300);
  const int clipRow = frame.height() - 204 + 68 + 4;
  const auto gap = [&](const QImage &picture) { return longestGap(picture, clipRow, 40 + splitX + 10, 40 + lanesWidth - 10); };
  const auto arriving = [](int run) { return run > 24; };
  // A recorder starved of the processor for the second the clip takes misses it: then the
  // split is undone (at once) and filmed again.
  std::vector<int> split;
  for (int attempt = 0; attempt < 3 && !std::any_of(split.begin(), split.end(), arriving); ++attempt) {
    if (attempt > 0) {
      xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")});
      ASSERT_TRUE(testsupport::waitUntil([&] { return animationDraft(project, "clips").size() <= 1; }, 5000));
      screenSettles(frame, 300);
    }
    split = filmWhile(window, 2.5, QStringLiteral("studio-animation-clip-split"),
                      [] { xdotool({QStringLiteral("key"), QStringLiteral("ctrl+b")}); }, gap, arriving);
    ASSERT_TRUE(testsupport::waitUntil([&] { return animationDraft(project, "clips").size() == 2; }, 5000));
    ASSERT_FALSE(split.empty());
    EXPECT_LE(split.front(), 4) << "the clip lane is filmed whole before the split";
  }
  EXPECT_TRUE(std::any_of(split.begin(), split.end(), arriving))
      << "no frame of the clip on its way among " << split.size() << ", longest gaps: " << ::testing::PrintToString(split);
  EXPECT_LE(gap(grabWindow(window, frame.size())), 4) << "at rest the new clip fills its place";

  // Saved, the window closes without asking.
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
  testsupport::waitUntil([&] { return QFileInfo::exists(project + QStringLiteral("/edit.json")); }, 5000);
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace
