// The application's own windows in its captures, through the built
// application: the mascot's side tab and its notice pill, which come back by
// themselves (the tab's tick, a new notice), stay out of a full-screen
// capture and are back once it is taken, also with the setting to include
// the application's windows (the mascot's settings row promises it).
#include "GlimmoraProcess.h"

#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

using namespace e2e;

namespace {

// The desktop under the application's windows: a pattern no window of ours
// paints, so that any pixel of ours left in a picture differs from it. Short
// of the whole screen, which would be an application in full screen (the tab
// gives way to one).
class PatternDesktop final : public QWidget {
public:
  PatternDesktop() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint) {
    setWindowTitle(QStringLiteral("Pattern desktop"));
    setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(8, 8, 0, 0));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    for (int y = 0; y < height(); y += 16)
      for (int x = 0; x < width(); x += 16)
        painter.fillRect(x, y, 16, 16, ((x + y) / 16) % 2 ? QColor(0xd0, 0x40, 0xa0) : QColor(0x30, 0xb0, 0x50));
  }
};

// `name` names the file: the cases run side by side on displays of their own.
QImage grabRoot(const QString &name) {
  const QString file = testsupport::outputDir(QStringLiteral("e2e")) + QLatin1Char('/') + name + QStringLiteral(".png");
  run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
  return QImage(file).convertToFormat(QImage::Format_RGB32);
}

// How many pixels of `area` differ between the two pictures.
int differingPixels(const QImage &picture, const QImage &desktop, const QRect &area) {
  int differing = 0;
  const QRect inside = area.intersected(picture.rect()).intersected(desktop.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (picture.pixel(x, y) != desktop.pixel(x, y)) ++differing;
  return differing;
}

std::optional<QRect> shownWindow(const QString &title) {
  const QStringList windows = visibleWindows(title);
  if (windows.isEmpty()) return std::nullopt;
  return windowGeometry(windows.first());
}

QImage fullScreenCapture() {
  QDBusPendingCall call = callIntent(QStringLiteral("TakeFullScreenScreenshot"));
  if (!finished(call)) return {};
  QDBusPendingReply<QString> reply = call;
  EXPECT_FALSE(reply.isError()) << reply.error().message().toStdString();
  return reply.isError() ? QImage() : QImage(reply.value()).convertToFormat(QImage::Format_RGB32);
}

struct Sharing {
  bool includeAppWindows;
  const char *name;
};

class CaptureExclusion : public testing::TestWithParam<Sharing> {};

// With the mascot off, the side tab rests on the right edge and the notices
// come in the pill; the first capture's "Captured." brings the pill up.
TEST_P(CaptureExclusion, TheSideTabAndANoticeStayOutOfAFullScreenCaptureWhateverTheSetting) {
  const Sharing sharing = GetParam();
  PatternDesktop desktop;
  desktop.show();
  ASSERT_TRUE(waitForWindow(QStringLiteral("Pattern desktop")));
  ownWindowSettles(desktop);
  const QImage bare = grabRoot(QStringLiteral("capture_exclusion_desktop_%1").arg(QLatin1String(sharing.name)));
  ASSERT_FALSE(bare.isNull());

  writeDefaults(QStringLiteral(R"({"glimmora.welcomeDone": true, "playSounds": false, "poboEnabled": false,
                                    "poboSideTab": true, "afterCapture.screenshot.showOverlay": false,
                                    "includeAppWindowsInCaptures": %1})")
                    .arg(sharing.includeAppWindows ? QStringLiteral("true") : QStringLiteral("false"))
                    .toUtf8());
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora side tab")));
  ASSERT_FALSE(fullScreenCapture().isNull());
  ASSERT_TRUE(waitForWindow(QStringLiteral("Glimmora notice"), 5000));
  windowComesToRest(QStringLiteral("Glimmora notice"));  // the pill's fade in
  std::optional<QRect> tab, pill;
  QImage before;
  // A window is mapped before it is drawn: on a busy machine the tab can
  // still be missing from the screen when it is listed.
  testsupport::waitUntil([&] {
    tab = shownWindow(QStringLiteral("Glimmora side tab"));
    pill = shownWindow(QStringLiteral("Glimmora notice"));
    if (!tab || !pill) return false;
    before = grabRoot(QStringLiteral("capture_exclusion_before_%1").arg(QLatin1String(sharing.name)));
    return differingPixels(before, bare, *tab) > 20 && differingPixels(before, bare, *pill) > 200;
  }, 5000);
  ASSERT_TRUE(tab && pill);
  ASSERT_GT(differingPixels(before, bare, *tab), 20) << "the tab is on the screen";
  ASSERT_GT(differingPixels(before, bare, *pill), 200) << "the notice is on the screen";

  const QImage capture = fullScreenCapture();
  ASSERT_FALSE(capture.isNull());
  capture.save(testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/capture_exclusion_%1.png").arg(QLatin1String(sharing.name)));
  EXPECT_EQ(differingPixels(capture, bare, *tab), 0) << "the tab is in the capture";
  EXPECT_EQ(differingPixels(capture, bare, *pill), 0) << "the notice is in the capture";

  // Both are back where they were.
  EXPECT_TRUE(testsupport::waitUntil(
      [&] {
        const QImage after = grabRoot(QStringLiteral("capture_exclusion_after_%1").arg(QLatin1String(sharing.name)));
        return shownWindow(QStringLiteral("Glimmora side tab")) == tab && differingPixels(after, bare, *tab) > 20 &&
               shownWindow(QStringLiteral("Glimmora notice")) == pill && differingPixels(after, bare, *pill) > 200;
      },
      3000));
  EXPECT_EQ(app.terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Setting, CaptureExclusion,
                         testing::Values(Sharing{false, "left_out"}, Sharing{true, "others_included"}),
                         [](const testing::TestParamInfo<Sharing> &info) { return std::string(info.param.name); });

}  // namespace
