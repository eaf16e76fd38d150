// The screenshot manager running the real screen-capture tool.
#include "ToolRun.h"

#include "capture/NotchBarTrimmer.h"
#include "capture/ScreenshotManager.h"
#include "desktop/ActiveDisplayResolver.h"
#include "desktop/PreviewWindowCaptureExclusion.h"
#include "platform/Displays.h"
#include "platform/ScreenGrabberX11.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ScreenshotManagerX11 : public testing::Test {
protected:
  void SetUp() override {
    manager.setToolPath(tooltest::toolPath());
    manager.setDirectory(tooltest::freshFolder(QStringLiteral("manager-x11")));
  }

  // Starts a capture and returns a way to ask for its outcome.
  void start(const std::function<void(ScreenshotManager::Completion)> &capture) {
    capture([this](const StillCaptureOutcome &outcome) {
      done = true;
      result = outcome ? outcome.value() : std::nullopt;
    });
  }
  bool finished() { return testsupport::waitUntil([this] { return done; }, 15000); }

  UserDefaults defaults{QDir(testsupport::sandboxHome()).filePath(QStringLiteral("manager-x11.json"))};
  QThreadPool jobs;
  ScreenshotManager manager{defaults, jobs};
  bool done = false;
  std::optional<QUrl> result;
};

TEST_F(ScreenshotManagerX11, TakesTheDisplayOfAnIdentifierUntrimmed) {
  x11test::WindowOptions options;
  options.overrideRedirect = true;
  options.background = 0x000000;
  options.geometry = QRect(0, 0, 1920, 80);
  x11test::TestWindow blackTop(options);
  ASSERT_TRUE(blackTop.show());
  const DisplayInfo display = Displays::list().first();
  // X11 displays report no camera housing, so even a black top stays.
  const auto metrics = NotchBarTrimmer::platformMetrics(display.id);
  ASSERT_TRUE(metrics.has_value());
  EXPECT_EQ(metrics->topSafeAreaInset, 0);
  EXPECT_EQ(metrics->height, QGuiApplication::primaryScreen()->geometry().height());

  start([&](auto done) { manager.captureFullscreen(display.id, std::move(done)); });
  ASSERT_TRUE(finished());
  ASSERT_TRUE(result.has_value());
  const QImage written = QImage(result->toLocalFile()).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(written.size(), display.bounds.size());
  EXPECT_EQ(written, ScreenGrabberX11::create()->grab(display.bounds).value_or(QImage()));
}

TEST_F(ScreenshotManagerX11, AnAreaSelectionComesBackAsAFileAndEscapeAsNothing) {
  start([&](auto done) { manager.captureArea(ScreenshotManager::Shadow::omit, 0, std::move(done)); });
  ASSERT_TRUE(testsupport::waitUntil(tooltest::overlayShown, 10000));
  x11test::settle(250);
  ASSERT_TRUE(x11test::xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300"),
                                QStringLiteral("mousedown"), QStringLiteral("1")}));
  x11test::settle(100);
  ASSERT_TRUE(x11test::xdotool({QStringLiteral("mousemove"), QStringLiteral("520"), QStringLiteral("390"),
                                QStringLiteral("mouseup"), QStringLiteral("1")}));
  ASSERT_TRUE(finished());
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(QImage(result->toLocalFile()).size(), QSize(120, 90));

  done = false;
  start([&](auto done) { manager.captureWindow(ScreenshotManager::Shadow::include, 0, std::move(done)); });
  ASSERT_TRUE(testsupport::waitUntil(tooltest::overlayShown, 10000));
  x11test::settle(250);
  ASSERT_TRUE(x11test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
  ASSERT_TRUE(finished());
  EXPECT_FALSE(result.has_value());
}

}  // namespace

namespace {

// A window of this application, painted a known colour at a known place.
class OwnPanel : public QWidget {
public:
  OwnPanel() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint) {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(255, 0, 255));
    setPalette(palette);
    setAutoFillBackground(true);
    setGeometry(600, 400, 300, 200);
  }
};

QImage capturedDisplay(ScreenshotManager &manager) {
  std::optional<std::optional<QUrl>> outcome;
  manager.captureFullscreen(std::nullopt, [&](const StillCaptureOutcome &taken) { outcome = taken ? taken.value() : std::nullopt; });
  if (!testsupport::waitUntil([&] { return outcome.has_value(); }, 15000) || !outcome->has_value()) return {};
  return QImage((*outcome)->toLocalFile()).convertToFormat(QImage::Format_RGB32);
}

TEST(ScreenshotManagerExclusionX11, TheApplicationsOwnWindowsStayOutOfTheCaptureUnlessAllowed) {
  UserDefaults defaults(QDir(testsupport::sandboxHome()).filePath(QStringLiteral("exclusion-x11.json")));
  PreviewWindowCaptureExclusion exclusion(defaults);
  QThreadPool jobs;
  ScreenshotManager manager(defaults, jobs, &exclusion);
  manager.setToolPath(tooltest::toolPath());
  manager.setDirectory(tooltest::freshFolder(QStringLiteral("exclusion-x11")));
  OwnPanel panel;
  panel.show();
  exclusion.registerWindow(&panel);
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return ScreenGrabberX11::create()->grab(QRect(700, 500, 1, 1)).value_or(QImage()).pixel(0, 0) == qRgb(255, 0, 255);
  }));

  const QImage without = capturedDisplay(manager);
  ASSERT_FALSE(without.isNull());
  EXPECT_NE(without.pixel(700, 500), qRgb(255, 0, 255));
  EXPECT_TRUE(panel.isVisible());

  defaults.setBool(QStringLiteral("includeAppWindowsInCaptures"), true);
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return ScreenGrabberX11::create()->grab(QRect(700, 500, 1, 1)).value_or(QImage()).pixel(0, 0) == qRgb(255, 0, 255);
  }));
  const QImage with = capturedDisplay(manager);
  ASSERT_FALSE(with.isNull());
  EXPECT_EQ(with.pixel(700, 500), qRgb(255, 0, 255));
}

// Of two displays side by side, a capture of the one without a window of ours
// leaves that window on the screen throughout; a capture of its own display
// takes it off and leaves it out.
TEST(ScreenshotManagerExclusionX11, ACaptureOfOneDisplayHidesOnlyTheWindowsOnIt) {
  const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
  const QRect leftHalf(0, 0, screen.width() / 2, screen.height());
  const QRect rightHalf(leftHalf.right() + 1, 0, screen.width() - leftHalf.width(), screen.height());
  x11test::ScopedMonitors monitors({{"GLIMMORA-LEFT", leftHalf, true, true}, {"GLIMMORA-RIGHT", rightHalf, false, false}});
  ASSERT_TRUE(monitors.allSet(2));
  std::optional<quint32> leftDisplay, rightDisplay;
  for (const DisplayInfo &display : Displays::list()) {
    if (display.bounds == leftHalf) leftDisplay = display.id;
    if (display.bounds == rightHalf) rightDisplay = display.id;
  }
  ASSERT_TRUE(leftDisplay && rightDisplay);

  UserDefaults defaults(QDir(testsupport::sandboxHome()).filePath(QStringLiteral("exclusion-displays-x11.json")));
  PreviewWindowCaptureExclusion exclusion(defaults);
  // As the application tells its widgets.
  exclusion.describeWindow = [](const QObject *object) -> std::optional<LeftWindow> {
    const auto *widget = static_cast<const QWidget *>(object);
    return LeftWindow{quint32(widget->internalWinId()), widget->frameGeometry()};
  };
  QThreadPool jobs;
  ScreenshotManager manager(defaults, jobs, &exclusion);
  manager.setToolPath(tooltest::toolPath());
  manager.setDirectory(tooltest::freshFolder(QStringLiteral("exclusion-displays-x11")));
  OwnPanel panel;
  panel.move(rightHalf.topLeft() + QPoint(100, 400));
  panel.show();
  exclusion.registerWindow(&panel);
  const QPoint inside = panel.geometry().center();
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return ScreenGrabberX11::create()->grab(QRect(inside, QSize(1, 1))).value_or(QImage()).pixel(0, 0) == qRgb(255, 0, 255);
  }));

  const auto capture = [&](quint32 display) {
    std::optional<std::optional<QUrl>> outcome;
    bool shownThroughout = true;
    manager.captureFullscreen(display, [&](const StillCaptureOutcome &taken) { outcome = taken ? taken.value() : std::nullopt; });
    testsupport::waitUntil([&] {
      shownThroughout = shownThroughout && panel.isVisible();
      return outcome.has_value();
    }, 15000);
    const QImage picture = outcome && *outcome ? QImage((*outcome)->toLocalFile()).convertToFormat(QImage::Format_RGB32) : QImage();
    return std::pair(picture, shownThroughout);
  };
  const auto [left, leftKeptIt] = capture(*leftDisplay);
  EXPECT_EQ(left.size(), leftHalf.size());
  EXPECT_TRUE(leftKeptIt) << "a window on another display was hidden";
  const auto [right, rightKeptIt] = capture(*rightDisplay);
  ASSERT_EQ(right.size(), rightHalf.size());
  EXPECT_FALSE(rightKeptIt);
  EXPECT_NE(right.pixel(inside - rightHalf.topLeft()), qRgb(255, 0, 255));
  EXPECT_TRUE(panel.isVisible());
}

}  // namespace
