// A zoom added in the Studio window to a recording of the running
// application is exported with motion blur: while the zoom moves, the edge of
// a recorded white panel is smeared along its motion and only along it; the
// frames before, during the hold and after the zoom are sharp, and the held
// zoom shows the panel at the zoom's scale.
#include "GlimmoraProcess.h"

#include "support/MovieInspection.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace e2e;

namespace {

// The recorded display and, on it, a white panel on a dark ground whose left
// and right edges lie as far on either side of the display's middle and whose
// top edge runs through it. The pointer rests at the middle, so that the
// zoom, which follows it, magnifies about the middle: the side edges then
// move sideways only and the top edge not at all.
const QSize kBlurScreen(1920, 1080);
const QRect kBlurPanel(576, 540, 768, 324);
const QPoint kBlurPointer(960, 540);

// Full-screen window of a second X client, above everything, that draws the
// panel once; nothing on it changes afterwards.
class BlurPanelWindow {
public:
  BlurPanelWindow() : m_connection(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(m_connection)) return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    const uint32_t values[] = {0x202020, 1};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, uint16_t(kBlurScreen.width()),
                      uint16_t(kBlurScreen.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    const xcb_gcontext_t gc = xcb_generate_id(m_connection);
    const uint32_t white = 0xffffff;
    xcb_create_gc(m_connection, gc, m_window, XCB_GC_FOREGROUND, &white);
    xcb_map_window(m_connection, m_window);
    // Drawn again until the server has mapped the window, then asked for a reply so that it is on the screen.
    for (int i = 0; i < 5; ++i) {
      const xcb_rectangle_t panel{int16_t(kBlurPanel.x()), int16_t(kBlurPanel.y()), uint16_t(kBlurPanel.width()),
                                  uint16_t(kBlurPanel.height())};
      xcb_poly_fill_rectangle(m_connection, m_window, gc, 1, &panel);
      std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
      pause(100);
    }
  }
  ~BlurPanelWindow() { xcb_disconnect(m_connection); }
  BlurPanelWindow(const BlurPanelWindow &) = delete;
  BlurPanelWindow &operator=(const BlurPanelWindow &) = delete;

  [[nodiscard]] bool shown() const { return m_window != 0; }

private:
  xcb_connection_t *m_connection;
  xcb_window_t m_window = 0;
};

QString blurProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QJsonArray blurDraftZooms(const QString &project) {
  QFile file(project + QStringLiteral("/edit.draft.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("zoomCues")).toArray();
}

double blurLevel(QRgb pixel) { return 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel); }

// Light along a line of the picture from `from`, `count` pixels in steps of `step`.
std::vector<double> blurLine(const QImage &picture, QPoint from, QPoint step, int count) {
  std::vector<double> levels;
  for (int i = 0; i < count; ++i) {
    const QPoint at = from + step * i;
    if (!picture.rect().contains(at)) break;
    levels.push_back(blurLevel(picture.pixel(at)));
  }
  return levels;
}

// An edge from dark to light found on a line: where it crosses half way (in
// pixels from the line's start) and over how many pixels it rises from a
// tenth to nine tenths of the way.
struct BlurEdge {
  double middle = -1;
  int width = -1;
};

// The edge that `levels` (light at its start) first falls across, read over
// 70 pixels on either side; none when the line holds no clear edge.
BlurEdge blurFallingEdge(const std::vector<double> &levels) {
  int cross = -1;
  for (int i = 0; i < int(levels.size()); ++i)
    if (levels[size_t(i)] < 128) {
      cross = i;
      break;
    }
  if (cross < 0) return {};
  const int begin = std::max(0, cross - 70), end = std::min(int(levels.size()), cross + 70);
  // Light before the edge, dark after it: the means of each end's eight pixels.
  const auto mean = [&](int from) {
    double sum = 0;
    for (int i = from; i < from + 8; ++i) sum += levels[size_t(i)];
    return sum / 8;
  };
  if (end - begin < 40) return {};
  const double light = mean(begin), dark = mean(end - 8);
  if (light - dark < 120) return {};
  int firstBelowHigh = -1, firstBelowLow = -1;
  for (int i = begin; i < end; ++i) {
    if (firstBelowHigh < 0 && levels[size_t(i)] < dark + 0.9 * (light - dark)) firstBelowHigh = i;
    if (firstBelowLow < 0 && levels[size_t(i)] < dark + 0.1 * (light - dark)) firstBelowLow = i;
  }
  if (firstBelowHigh < 0 || firstBelowLow < 0) return {};
  double middle = cross;
  if (cross > 0) {
    const double a = levels[size_t(cross - 1)], b = levels[size_t(cross)];
    middle = cross - 1 + (a - 128) / std::max(1e-6, a - b);
  }
  return {middle, firstBelowLow - firstBelowHigh + 1};
}

// What one exported frame shows of the panel.
struct BlurPanelSeen {
  double time = 0;
  // The side edges' middles, in frame pixels.
  double left = -1, right = -1;
  // How wide the left edge rises across a row, and the top edge down a column.
  int leftWidth = -1, topWidth = -1;
  [[nodiscard]] bool read() const { return left >= 0 && right >= 0 && leftWidth >= 0 && topWidth >= 0; }
  [[nodiscard]] double span() const { return right - left; }
};

// Reads the panel from a frame whose middle shows the display's middle: a
// row below the top edge, outward from either side of the middle (clear of
// the pointer drawn there), and the column half way to the right edge, upward.
BlurPanelSeen blurReadPanel(const QImage &picture, double time) {
  BlurPanelSeen seen;
  seen.time = time;
  const int row = picture.height() / 2 + 80;
  const QPoint leftSeed(picture.width() / 2 - 30, row), rightSeed(picture.width() / 2 + 30, row);
  const BlurEdge left = blurFallingEdge(blurLine(picture, leftSeed, {-1, 0}, leftSeed.x()));
  const BlurEdge right = blurFallingEdge(blurLine(picture, rightSeed, {1, 0}, picture.width() - rightSeed.x()));
  if (left.middle < 0 || right.middle < 0) return seen;
  seen.left = leftSeed.x() - left.middle;
  seen.right = rightSeed.x() + right.middle;
  seen.leftWidth = left.width;
  const QPoint column(int(std::lround((picture.width() / 2.0 + seen.right) / 2)), row);
  const BlurEdge top = blurFallingEdge(blurLine(picture, column, {0, -1}, column.y()));
  if (top.middle >= 0) seen.topWidth = top.width;
  return seen;
}

// An edge no wider than this is sharp: scaling and encoding soften it a little.
constexpr int kSharpEdgePixels = 4;

TEST(StudioMotionBlur, AnExportedZoomBlursTheFramesItMovesInAndOnlyAlongItsMotion) {
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  const QString exportFolder = testsupport::sandboxHome() + QStringLiteral("/Pictures/Glimmora");
  QDir(exportFolder).removeRecursively();
  // 30 frames a second: a frame's shutter spans twice the motion of a 60 fps one.
  writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                R"( "recordingSystemAudio": false, "revealExportInFinder": false,)"
                R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false,)"
                R"( "afterCapture.recording.save": false, "recordingExportDefaultsMovedToHEVC": true,)"
                R"( "recordingExportDefaultSettings": "{\"quality\":\"High\",\"speed\":\"Ultrafast\",)"
                R"(\"codec\":\"H.264\",\"resolution\":\"720p\",\"removeAudio\":false,\"frameRate\":\"30 fps\",)"
                R"(\"container\":\"MP4\"}"})");
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kBlurScreen);
  {
    // Gone when the recording ends, so that it covers none of the Studio.
    const BlurPanelWindow panel;
    ASSERT_TRUE(panel.shown());
    xdotool({QStringLiteral("mousemove"), QString::number(kBlurPointer.x()), QString::number(kBlurPointer.y())});
    QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
    ASSERT_TRUE(finished(start) && !start.isError());
    ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(blurProject() + QStringLiteral("/screen.mov")); }, 15000));
    pause(8000);
    screenshot(QStringLiteral("studio-motion-blur-recorded"));
    QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
    ASSERT_TRUE(finished(stop) && !stop.isError());
  }
  const QString project = blurProject();
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(project + QStringLiteral("/capture.json")); }, 20000));

  // A zoom dragged out on its lane, as in the Studio window's own test: from
  // a fifth to three fifths of the lanes' width.
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  const QString window = studioMainWindow();
  activateAndSettle(window);
  const QRect frame = clientArea(window);
  const int lanesLeft = frame.left() + 40;
  const int lanesWidth = frame.width() - 328 - 40;
  const int zoomY = frame.bottom() + 1 - 204 + 124 + 15;
  const QPoint from(lanesLeft + lanesWidth / 5, zoomY), to(lanesLeft + lanesWidth * 3 / 5, zoomY);
  dragPointer(from, to);
  ASSERT_TRUE(testsupport::waitUntil([&] { return blurDraftZooms(project).size() == 1; }, 5000));
  screenSettles(frame);
  screenshot(QStringLiteral("studio-motion-blur-zoom"));
  const QJsonObject zoom = blurDraftZooms(project).at(0).toObject();
  const double zoomStart = zoom.value(QStringLiteral("start")).toDouble();
  const double zoomEnd = zoom.value(QStringLiteral("end")).toDouble();
  const double scale = zoom.value(QStringLiteral("zoom")).toDouble(2.0);
  // Room for the zoom to come in and settle, to hold, and to go out and settle.
  ASSERT_GT(zoomStart, 0.5);
  ASSERT_GT(zoomEnd - zoomStart, 2.0);
  ASSERT_GT(scale, 1.2);

  const QImage beforeOptions = screenPicture(clientArea(window));
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+e")});
  screenChanges(clientArea(window), beforeOptions);
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  const QString exported = exportFolder + QLatin1Char('/') + QFileInfo(project).completeBaseName() + QStringLiteral(".mp4");
  ASSERT_TRUE(testsupport::waitUntil([&] { return !movietest::inspect(exported).ofType(AVMEDIA_TYPE_VIDEO).isEmpty(); }, 90000))
      << QDir(exportFolder).entryList().join(QStringLiteral(", ")).toStdString();
  // The movie is complete once it stops growing.
  qint64 size = -1;
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        const qint64 now = QFileInfo(exported).size();
        const bool still = now == size;
        size = now;
        return still;
      },
      30000));

  std::vector<BlurPanelSeen> seen;
  movietest::forEachPicture(exported, [&](const QImage &picture, double time) {
    seen.push_back(blurReadPanel(picture, time));
    // Pictures to look at: still, moving in, held, moving out.
    for (const double at : {zoomStart - 0.3, zoomStart + 0.2, zoomEnd - 0.2, zoomEnd + 0.2})
      if (std::abs(time - at) < 0.5 / 30)
        picture.save(testsupport::outputDir(QStringLiteral("e2e")) +
                     QStringLiteral("/studio-motion-blur-%1.png").arg(at, 0, 'f', 1));
    return true;
  });
  ASSERT_GT(seen.size(), 150u) << "about eight seconds at 30 frames a second";
  for (const BlurPanelSeen &frameSeen : seen) ASSERT_TRUE(frameSeen.read()) << "the panel is read at " << frameSeen.time;

  // The panel's width as the still display shows it.
  std::vector<double> stillSpans;
  for (const BlurPanelSeen &s : seen)
    if (s.time > 0.2 && s.time + 0.5 / 30 < zoomStart) stillSpans.push_back(s.span());
  ASSERT_GE(stillSpans.size(), 10u);
  std::nth_element(stillSpans.begin(), stillSpans.begin() + long(stillSpans.size() / 2), stillSpans.end());
  const double stillSpan = stillSpans[stillSpans.size() / 2];

  int movingIn = 0, movingOut = 0, held = 0, sharpAfter = 0;
  for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
    const BlurPanelSeen &s = seen[i];
    SCOPED_TRACE(testing::Message() << "frame at " << s.time << " s: left edge at " << s.left << ", "
                                    << s.leftWidth << " px wide, top edge " << s.topWidth << " px wide, span " << s.span());
    // How far the left edge moves in one frame's time, from its neighbours.
    const double moved = std::abs(seen[i + 1].left - seen[i - 1].left) / 2;
    // A frame's shutter spans half a frame on either side of its time.
    const bool before = s.time + 0.5 / 30 < zoomStart;
    const bool holding = s.time > zoomStart + 1.6 && s.time + 0.5 / 30 < zoomEnd;
    const bool after = s.time > zoomEnd + 1.8;
    if (before || holding || after) {
      // No motion, no blur.
      EXPECT_LE(s.leftWidth, kSharpEdgePixels);
      EXPECT_LE(s.topWidth, kSharpEdgePixels);
      EXPECT_LT(moved, 1.0);
      if (holding) {
        EXPECT_NEAR(s.span() / stillSpan, scale, 0.02 * scale) << "the held zoom magnifies by its scale";
        ++held;
      } else {
        EXPECT_NEAR(s.span() / stillSpan, 1.0, 0.02) << "unzoomed";
        if (after) ++sharpAfter;
      }
    } else if (moved > 10) {
      // The edge moves sideways across the frame's shutter: it is smeared
      // sideways by about that much, and the top edge, which stays, is not.
      EXPECT_GE(s.leftWidth, std::max<double>(kSharpEdgePixels + 3, 0.5 * moved)) << "moved " << moved << " px";
      EXPECT_LE(s.topWidth, kSharpEdgePixels) << "smeared only along the motion";
      (s.time < zoomEnd ? movingIn : movingOut) += 1;
    }
  }
  EXPECT_GE(movingIn, 3) << "frames of the zoom coming in that move clearly";
  EXPECT_GE(movingOut, 3) << "frames of the zoom going out that move clearly";
  EXPECT_GE(held, 10);
  EXPECT_GE(sharpAfter, 3);
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace
