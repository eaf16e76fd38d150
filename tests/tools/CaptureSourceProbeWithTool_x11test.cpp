// The source probe recording the clicks of a selection made in the
// screen-capture tool, which grabs the pointer while the user drags.
#include "ToolRun.h"

#include "capture/CaptureSourceProbe.h"
#include "capture/ScreenshotManager.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QProcess>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

TEST(CaptureSourceProbeWithTool, SeesTheDragOfAnAreaSelectionDespiteTheToolsGrab) {
  // A right click an earlier test made on the desktop may have left the
  // window manager's menu open, holding the pointer.
  x11test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  x11test::settle(100);
  QProcess application;
  application.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(application.waitForStarted());
  x11test::WindowOptions options;
  options.pid = quint32(application.processId());
  options.geometry = QRect(300, 250, 600, 400);
  options.className = "GlimmoraBrowser";
  options.title = "Release notes";
  x11test::TestWindow window(options);
  ASSERT_TRUE(window.show());
  const QRect client = window.clientGeometry();

  UserDefaults defaults(QDir(testsupport::sandboxHome()).filePath(QStringLiteral("road.json")));
  QThreadPool jobs;
  ScreenshotManager manager(defaults, jobs);
  manager.setToolPath(tooltest::toolPath());
  manager.setDirectory(tooltest::freshFolder(QStringLiteral("road")));

  // As the capture road does it: the probe first, then the tool.
  CaptureSourceProbe probe(CaptureSourceProbe::PointerTracking::on);
  std::optional<std::optional<QUrl>> outcome;
  manager.captureArea(ScreenshotManager::Shadow::omit, 0, [&](const StillCaptureOutcome &taken) { outcome = taken ? taken.value() : std::nullopt; });
  ASSERT_TRUE(testsupport::waitUntil(tooltest::overlayShown, 10000));
  x11test::settle(250);
  const QPoint from = client.topLeft() + QPoint(30, 40);
  const QPoint to = client.topLeft() + QPoint(330, 240);
  x11test::xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                    QStringLiteral("mousedown"), QStringLiteral("1")});
  x11test::settle(100);
  x11test::xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
  x11test::settle(100);
  x11test::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.has_value(); }, 10000));
  ASSERT_TRUE(outcome->has_value());
  EXPECT_EQ(QImage((*outcome)->toLocalFile()).size(), QSize(300, 200));

  EXPECT_EQ(probe.pressedAt(), from);
  EXPECT_EQ(probe.releasedAt(), to);
  const auto source = probe.finish(CaptureSourceProbe::Target::area());
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(*source, (CaptureSource{QStringLiteral("GlimmoraBrowser"), QStringLiteral("GlimmoraBrowser"),
                                    QStringLiteral("Release notes")}));
  application.kill();
  application.waitForFinished();
}

}  // namespace
