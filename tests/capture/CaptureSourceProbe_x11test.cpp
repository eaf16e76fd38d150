#include "capture/CaptureSourceProbe.h"

#include "platform/Displays.h"
#include "platform/X11TestWindow.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using Target = CaptureSourceProbe::Target;
using x11test::TestWindow;
using x11test::WindowOptions;
using x11test::xdotool;

namespace {

// A process that stands for a running application owning a test window.
class Application {
public:
  Application() {
    m_process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    m_process.waitForStarted();
  }
  ~Application() { end(); }
  void end() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished();
  }
  [[nodiscard]] quint32 pid() const { return quint32(m_process.processId()); }

private:
  QProcess m_process;
};

WindowOptions owned(quint32 pid, QRect geometry, QByteArray className, QByteArray title) {
  WindowOptions options;
  options.pid = pid;
  options.geometry = geometry;
  options.className = std::move(className);
  options.instanceName = options.className.toLower();
  options.title = std::move(title);
  return options;
}

void click(QPoint at) {
  xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
           QStringLiteral("1")});
}

class CaptureSourceProbeX11 : public testing::Test {
protected:
  void TearDown() override { xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}); }
  Application editor;
  Application viewer;
};

TEST_F(CaptureSourceProbeX11, AnAreaDraggedOverAWindowNamesItsClassTitleAndProcess) {
  TestWindow window(owned(editor.pid(), QRect(200, 200, 500, 350), "GlimmoraEditor", "  draft.txt – Editor "));
  ASSERT_TRUE(window.show());
  const QRect client = window.clientGeometry();

  CaptureSourceProbe probe(CaptureSourceProbe::PointerTracking::on);
  ASSERT_TRUE(probe.isTracking());
  const auto listed = std::find_if(probe.windows().cbegin(), probe.windows().cend(),
                                   [&](const auto &w) { return w.ownerName == QStringLiteral("GlimmoraEditor"); });
  ASSERT_NE(listed, probe.windows().cend());
  EXPECT_EQ(listed->pid, editor.pid());
  EXPECT_EQ(listed->title, QStringLiteral("draft.txt – Editor"));

  const QPoint from = client.topLeft() + QPoint(20, 20);
  const QPoint to = client.topLeft() + QPoint(220, 160);
  xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
           QStringLiteral("mousedown"), QStringLiteral("1")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return probe.pressedAt().has_value(); }));
  xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"),
           QStringLiteral("1")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return probe.releasedAt().has_value(); }));
  EXPECT_EQ(probe.pressedAt(), from);
  EXPECT_EQ(probe.releasedAt(), to);
  // Away from the window before the probe is finished: the recorded points count.
  xdotool({QStringLiteral("mousemove"), QStringLiteral("1900"), QStringLiteral("1000")});

  const auto source = probe.finish(Target::area());
  EXPECT_FALSE(probe.isTracking());
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(*source, (CaptureSource{QStringLiteral("GlimmoraEditor"), QStringLiteral("GlimmoraEditor"),
                                    QStringLiteral("draft.txt – Editor")}));

  // After finishing, clicks are no longer recorded.
  const auto released = probe.releasedAt();
  click(QPoint(10, 10));
  x11test::settle(200);
  EXPECT_EQ(probe.releasedAt(), released);
}

TEST_F(CaptureSourceProbeX11, AWindowClickSkipsThisApplicationsOwnWindow) {
  TestWindow behind(owned(viewer.pid(), QRect(300, 300, 600, 400), "GlimmoraViewer", "photo.png"));
  ASSERT_TRUE(behind.show());
  TestWindow own(owned(quint32(QCoreApplication::applicationPid()), QRect(350, 350, 200, 150), "Glimmora", "Shelf"));
  ASSERT_TRUE(own.show());
  const QPoint onOwn = own.clientGeometry().center();

  CaptureSourceProbe probe(CaptureSourceProbe::PointerTracking::on);
  click(onOwn);
  ASSERT_TRUE(testsupport::waitUntil([&] { return probe.releasedAt().has_value(); }));
  const auto source = probe.finish(Target::window());
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->appName, QStringLiteral("GlimmoraViewer"));
  EXPECT_EQ(source->windowTitle, QStringLiteral("photo.png"));
}

TEST_F(CaptureSourceProbeX11, AFullScreenCaptureNamesTheFrontmostApplicationsWindow) {
  TestWindow active(owned(editor.pid(), QRect(800, 300, 500, 400), "GlimmoraEditor", "   "));
  ASSERT_TRUE(active.show());
  TestWindow front(owned(viewer.pid(), QRect(100, 100, 500, 400), "GlimmoraViewer", "photo.png"));
  ASSERT_TRUE(front.show());
  ASSERT_TRUE(active.activate());
  // Another application's window in front of the active one.
  front.raise();
  ASSERT_EQ(WindowList::onScreenWindows().first().id, front.id());
  ASSERT_EQ(WindowList::activeWindow(), active.id());

  CaptureSourceProbe probe(CaptureSourceProbe::PointerTracking::off);
  EXPECT_EQ(probe.frontmostPid(), editor.pid());
  EXPECT_FALSE(probe.isTracking());
  const auto source = probe.finish(Target::fullscreen(Displays::list().first().id));
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->appName, QStringLiteral("GlimmoraEditor"));
  // A title of spaces is no title.
  EXPECT_FALSE(source->windowTitle.has_value());
}

TEST_F(CaptureSourceProbeX11, AWindowWhoseApplicationEndedKeepsItsNameButNoIdentifier) {
  TestWindow window(owned(editor.pid(), QRect(200, 200, 500, 350), "GlimmoraEditor", "draft.txt"));
  ASSERT_TRUE(window.show());
  CaptureSourceProbe probe(CaptureSourceProbe::PointerTracking::on);
  click(window.clientGeometry().center());
  ASSERT_TRUE(testsupport::waitUntil([&] { return probe.releasedAt().has_value(); }));
  editor.end();
  const auto source = probe.finish(Target::window());
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(*source, (CaptureSource{std::nullopt, QStringLiteral("GlimmoraEditor"), QStringLiteral("draft.txt")}));
}

TEST_F(CaptureSourceProbeX11, AnAreaOverTheBareDesktopHasNoSource) {
  TestWindow window(owned(editor.pid(), QRect(200, 200, 300, 200), "GlimmoraEditor", "draft.txt"));
  ASSERT_TRUE(window.show());
  CaptureSourceProbe probe(CaptureSourceProbe::PointerTracking::on);
  xdotool({QStringLiteral("mousemove"), QStringLiteral("1200"), QStringLiteral("700"), QStringLiteral("mousedown"),
           QStringLiteral("1")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return probe.pressedAt().has_value(); }));
  xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("900"), QStringLiteral("mouseup"),
           QStringLiteral("1")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return probe.releasedAt().has_value(); }));
  EXPECT_FALSE(probe.finish(Target::area()).has_value());
}

}  // namespace
