// The inspector column of the running Studio, its page cut off at the footer:
// the last 6 % of the scrolling area fades into the column, measured on the
// screen by scrolling the page and comparing the same controls drawn above
// the fade and inside it; hidden and shown again, the column fades the same.
#include "GlimmoraProcess.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using namespace e2e;

namespace {

QString fadeProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QJsonObject fadeJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QImage fadeShot(const QString &name) {
  screenshot(name);
  return QImage(testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png"))
      .convertToFormat(QImage::Format_RGB32);
}

int fadeDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// How far the page moved up between two shots of the column: the shift that
// makes the rows of `columns` in `band` of `after` match `before` best.
int scrolledBy(const QImage &before, const QImage &after, int left, int right, int top, int bottom) {
  int best = 0;
  long long bestCost = -1;
  for (int shift = 1; shift < (bottom - top) / 2; ++shift) {
    long long cost = 0;
    for (int y = top; y + shift < bottom; y += 2)
      for (int x = left; x < right; x += 2) cost += fadeDistance(before.pixel(x, y + shift), after.pixel(x, y));
    cost /= std::max(1, (bottom - top - shift));
    if (bestCost < 0 || cost < bestCost) {
      bestCost = cost;
      best = shift;
    }
  }
  return best;
}

// The column's opacity along its rows near the bottom, from two shots whose
// page moved up by `shift`: a control drawn at full strength at row y − shift
// of `after` lies at row y of `before`; its contrast against the column's
// colour there over the contrast it had is the opacity of row y. Rows with
// too little drawn on them give none.
std::vector<std::pair<int, double>> rowOpacities(const QImage &before, const QImage &after, int shift, int left, int right,
                                                 int from, int to, QRgb ground) {
  std::vector<std::pair<int, double>> rows;
  for (int y = from; y < to; ++y) {
    std::vector<double> shares;
    for (int x = left; x < right; ++x) {
      const int full = fadeDistance(after.pixel(x, y - shift), ground);
      if (full < 90) continue;
      shares.push_back(double(fadeDistance(before.pixel(x, y), ground)) / full);
    }
    if (shares.size() < 6) continue;
    std::nth_element(shares.begin(), shares.begin() + qsizetype(shares.size() / 2), shares.end());
    rows.emplace_back(y, shares[shares.size() / 2]);
  }
  return rows;
}

// Where the column's scrolling area stands in the window's inside: from its
// right edge, its width, from its top and from its bottom (over the footer).
constexpr int kColumnFromRight = 316;
constexpr int kColumnWidth = 300;
constexpr int kScrollTop = 4;
constexpr int kScrollFromBottom = 90;

TEST(StudioInspectorFade, ThePageFadesOutOverTheLastSixPercentOfTheColumn) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                                     R"( "recordingSystemAudio": true,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall start = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(start) && !start.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(fadeProject() + QStringLiteral("/screen.mov")); }, 15000));
  pause(2000);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());
  const QString project = fadeProject();
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return fadeJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); }, 20000));
  const QString window = studioMainWindow();
  pause(2000);
  // Short enough that the look page runs on under the footer.
  xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("200"), QStringLiteral("0")});
  xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1360"), QStringLiteral("820")});
  pause(1000);
  const QRect frame = clientArea(window);
  // The column's scrolling area, from the client's right edge and top.
  const int left = frame.right() + 1 - kColumnFromRight;
  const int right = left + kColumnWidth;
  const int top = frame.top() + kScrollTop;
  const int bottom = frame.bottom() + 1 - kScrollFromBottom;
  const int height = bottom - top;
  const int band = int(std::round(0.06 * height));

  for (const char *state : {"first", "again"}) {
    SCOPED_TRACE(state);
    const QImage before = fadeShot(QStringLiteral("inspector-fade-%1").arg(QLatin1String(state)));
    const QRgb ground = before.pixel(right - 20, top + 8);
    // The page one wheel step on.
    xdotool({QStringLiteral("mousemove"), QString::number((left + right) / 2), QString::number(top + height / 2)});
    pause(200);
    xdotool({QStringLiteral("click"), QStringLiteral("5")});
    pause(800);
    const QImage after = fadeShot(QStringLiteral("inspector-fade-%1-scrolled").arg(QLatin1String(state)));
    const int shift = scrolledBy(before, after, left, right, top, bottom - band - 4);
    ASSERT_GT(shift, 4) << "the page scrolled";
    const auto rows = rowOpacities(before, after, shift, left, right, std::max(top + shift, bottom - 3 * band), bottom, ground);
    int inFade = 0;
    for (const auto &[y, opacity] : rows) {
      const double expected = std::clamp(double(bottom - y) / (0.06 * height), 0.0, 1.0);
      EXPECT_NEAR(opacity, expected, 0.15) << "row " << y - top << " of " << height;
      if (y >= bottom - band) ++inFade;
    }
    EXPECT_GE(inFade, 4) << "enough of the fade is drawn over to measure it";
    // The last rows hold nothing but the column's own colour.
    for (int y = bottom - 2; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        ASSERT_LE(fadeDistance(before.pixel(x, y), ground), 14) << "at " << x - left << "," << y - top;
    // Back to the top, and the column hidden and shown again.
    xdotool({QStringLiteral("click"), QStringLiteral("4")});
    pause(300);
    // The toggle is the header's last control, 14 points in from the column's edge (328 points wide).
    clickScreen(QPoint(frame.right() + 1 - 328 - 14 - 16, frame.top() + 26));
    pause(1200);
    screenshot(QStringLiteral("inspector-fade-hidden"));
    clickScreen(QPoint(frame.right() + 1 - 14 - 16, frame.top() + 26));
    pause(1500);
  }
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace
