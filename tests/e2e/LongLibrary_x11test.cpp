// A long capture history against the built application: the library window
// opened over thousands of captures is drawn again as it was after another
// window passed over it, takes a new capture in and changes its scope.
#include "GlimmoraProcess.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>

using namespace e2e;

namespace {

const QString kLongLibrary = QStringLiteral("Glimmora Library");

// The screen's pixels in `area`. The grab goes to this test's own home: the
// file's tests may run side by side on other displays.
QImage screenArea(const QRect &area) {
  const QString file = testsupport::sandboxHome() + QStringLiteral("/long-library-grab.png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
  return QImage(file).copy(area).convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage &a, const QImage &b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
    const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) differing += (left[x] & 0xffffff) != (right[x] & 0xffffff) ? 1 : 0;
  }
  return differing;
}

// Waits until the screen's `area` stops changing (a caret may blink) and returns it.
QImage settledArea(const QRect &area, int tolerance) {
  QImage before;
  const bool settled = testsupport::waitUntil([&] {
    pause(700);
    const QImage now = screenArea(area);
    const bool same = !before.isNull() && differingPixels(before, now) <= tolerance;
    before = now;
    return same;
  }, 30000);
  return settled ? before : QImage();
}

// The library window the application opened over the long history, brought
// forward, with how many pixels may differ between two of its pictures: a
// caret may blink, a tile left blank would differ by thousands of pixels.
struct ShownLibrary {
  QString id;
  QRect area;
  int tolerance = 0;
};

std::optional<ShownLibrary> shownLibrary() {
  if (!waitForWindow(kLongLibrary, 30000)) return std::nullopt;
  const QString library = visibleWindows(kLongLibrary).first();
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), library});
  const QRect area = windowGeometry(library);
  return ShownLibrary{library, area, area.width() * area.height() / 500};
}

}  // namespace

// Thousands of captures: a window dragged across the open library uncovers
// tiles drawn exactly as before (copied from their pictures, not left blank).
TEST(LongLibrary, AWindowMovedOverTheLibraryLeavesItDrawnAsBefore) {
  writeLinkedHistory(3000);
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": false,
                    "libraryAnalyzeCaptures": false})");
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  const std::optional<ShownLibrary> shown = shownLibrary();
  ASSERT_TRUE(shown);
  const QString &library = shown->id;
  const QRect &window = shown->area;
  const int tolerance = shown->tolerance;
  // Settled: the scan listed the captures and the thumbnails on screen arrived.
  const QImage before = settledArea(window, tolerance);
  ASSERT_FALSE(before.isNull());
  screenshot(QStringLiteral("long-library-before"));

  QProcess other;
  other.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), QStringLiteral("longlibrarycover"), QStringLiteral("-geometry"),
                                           QStringLiteral("420x260+0+0"), QStringLiteral("a window passing over the library")});
  ASSERT_TRUE(testsupport::waitUntil([] { return !visibleWindows(QStringLiteral("longlibrarycover")).isEmpty(); }, 10000));
  const QString cover = visibleWindows(QStringLiteral("longlibrarycover")).first();
  for (int step = 0; step <= 24; ++step) {
    const QPoint at = window.topLeft() + QPoint(window.width() * step / 24 - 200, window.height() / 3 + step * 8);
    xdotool({QStringLiteral("windowmove"), cover, QString::number(at.x()), QString::number(at.y())});
    pause(30);
  }
  screenshot(QStringLiteral("long-library-covered"));
  other.terminate();
  other.waitForFinished(5000);
  activateAndSettle(library, kBusyIndicatorPixels);
  const QImage after = screenArea(window);
  screenshot(QStringLiteral("long-library-after"));
  EXPECT_LE(differingPixels(before, after), tolerance) << "the uncovered library differs from what it showed";
  EXPECT_EQ(app.terminate(), 0);
}

// A capture taken while thousands are shown goes in at the top of the open
// library: its tiles move along by one and the window keeps answering.
TEST(LongLibrary, ANewCaptureJoinsTheOpenLibrary) {
  writeLinkedHistory(3000);
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": false,
                    "libraryAnalyzeCaptures": false, "afterCapture.screenshot.showOverlay": false})");
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  const std::optional<ShownLibrary> shown = shownLibrary();
  ASSERT_TRUE(shown);
  const QRect &window = shown->area;
  const int tolerance = shown->tolerance;
  const QImage before = settledArea(window, tolerance);
  ASSERT_FALSE(before.isNull());

  QDBusPendingCall capture = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(capture));
  ASSERT_FALSE(capture.isError()) << capture.error().message().toStdString();
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 3001; }, 10000));
  const QImage after = settledArea(window, tolerance);
  ASSERT_FALSE(after.isNull()) << "the library did not settle";
  screenshot(QStringLiteral("long-library-new-capture"));
  // Every tile on screen moved one place along, and the first shows the new capture.
  EXPECT_GT(differingPixels(before, after), tolerance * 4) << "the library did not show the new capture";
  QDBusPendingCall again = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  ASSERT_TRUE(finished(again));
  EXPECT_FALSE(again.isError());
  EXPECT_EQ(app.terminate(), 0);
}

// Thousands of captures: a sidebar row chosen shows its list (made off the
// GUI thread) and the window keeps answering; choosing the first row again
// brings back the list it showed.
TEST(LongLibrary, ASidebarRowChosenShowsItsListAndTheFirstComesBack) {
  writeLinkedHistory(3000);
  writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false, "poboSideTab": false,
                    "libraryAnalyzeCaptures": false})");
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  const std::optional<ShownLibrary> shown = shownLibrary();
  ASSERT_TRUE(shown);
  const QString &library = shown->id;
  const QRect &window = shown->area;
  const int tolerance = shown->tolerance;
  const QImage before = settledArea(window, tolerance);
  ASSERT_FALSE(before.isNull());
  // The sidebar's rows, from the window's top left: "Everything", then "Captures", "Recordings".
  const auto clickRow = [&](int row) {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), library, QStringLiteral("80"),
             QString::number(50 + row * 31)});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
  };
  clickRow(2);
  const QImage recordings = settledArea(window, tolerance);
  ASSERT_FALSE(recordings.isNull()) << "the library did not settle";
  screenshot(QStringLiteral("long-library-recordings"));
  EXPECT_GT(differingPixels(before, recordings), tolerance * 4) << "the recordings' empty list did not show";
  clickRow(0);
  const QImage everything = settledArea(window, tolerance);
  ASSERT_FALSE(everything.isNull()) << "the library did not settle";
  screenshot(QStringLiteral("long-library-everything-again"));
  // The tiles (right of the sidebar, whose rows follow the pointer) are drawn as before.
  const QRect tiles(250, 60, std::min(600, window.width() - 250), std::min(650, window.height() - 60));
  EXPECT_LE(differingPixels(before.copy(tiles), everything.copy(tiles)), tolerance / 4)
      << "the first row's list differs from what it showed";
  EXPECT_FALSE(visibleWindows(kLongLibrary).isEmpty());
  EXPECT_EQ(app.terminate(), 0);
}
