#include "recording/widgets/RecordingPanelExclusion.h"

#include "desktop/PreviewWindowCaptureExclusion.h"
#include "platform/AppWindowSharing.h"
#include "platform/UserDefaults.h"
#include "recording/CameraRecordingManager.h"
#include "recording/ScreenRecordingManager.h"
#include "support/FakeRecordingPorts.h"
#include "support/FakeRecordingServices.h"
#include "support/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Whether the window is on the screen (mapped), whatever its own logic thinks.
bool onScreen(const QWidget &window) { return window.windowHandle() && window.windowHandle()->isVisible(); }

class RecordingPanelExclusionTest : public testing::Test {
protected:
  void SetUp() override {
    fakes.desktop.displays = {DisplayInfo{7, QStringLiteral("TEST-1"), QRect(0, 0, 800, 600), true}};
  }
  void TearDown() override {
    if (manager.state() != ScreenRecordingState::idle) {
      manager.deleteRecording();
      testsupport::waitUntil([&] { return manager.state() == ScreenRecordingState::idle; }, 20000);
    }
  }

  // A floating panel of the application, registered and shown at `frame`.
  std::unique_ptr<QWidget> panel(const QRect &frame, Qt::WindowType type = Qt::Tool) {
    auto window = std::make_unique<QWidget>(nullptr, type | Qt::FramelessWindowHint);
    window->setGeometry(frame);
    registry.registerWindow(window.get());
    window->show();
    return window;
  }

  void startRecordingTheDisplay() {
    manager.startRecording({ScreenRecordingSource::Kind::fullscreen, 7, 0, {}});
    ASSERT_NE(manager.state(), ScreenRecordingState::idle);
    ASSERT_EQ(manager.recordedArea(), QRectF(0, 0, 800, 600));
  }

  UserDefaults defaults{QDir(testsupport::sandboxHome()).filePath(QStringLiteral("panel-exclusion.json"))};
  PreviewWindowCaptureExclusion registry{defaults};
  testsupport::FakeCameraPreview cameraPreview;
  CameraRecordingManager camera{cameraPreview};
  // The recording's own windows and neighbours are not part of this.
  testsupport::FakeRecordingServices fakes;
  ScreenRecordingManager manager{camera,       fakes.desktop, fakes.shelf, fakes.naming, fakes.teleprompter,
                                 fakes.alerts, fakes.shortcutKeys, fakes.defaults};
  RecordingPanelExclusion exclusion{manager, registry};
};

TEST_F(RecordingPanelExclusionTest, PanelsOverTheRecordedAreaLeaveItUntilTheRecordingEnds) {
  auto mascot = panel({600, 500, 120, 120});
  auto elsewhere = panel({900, 100, 200, 100});
  auto library = panel({20, 20, 400, 300}, Qt::Window);
  startRecordingTheDisplay();
  EXPECT_FALSE(onScreen(*mascot));
  EXPECT_TRUE(mascot->isVisible()) << "to its own logic the panel is still shown";
  EXPECT_TRUE(exclusion.isHolding(mascot.get()));
  EXPECT_TRUE(onScreen(*elsewhere)) << "a panel off the recorded area stays";
  EXPECT_TRUE(onScreen(*library)) << "full windows the user opened are recorded";

  // Shown during the recording: kept off. Moved onto the area: taken off.
  auto balloon = panel({500, 420, 200, 60});
  EXPECT_FALSE(onScreen(*balloon));
  elsewhere->move(300, 300);
  EXPECT_FALSE(onScreen(*elsewhere));
  // A panel that its logic closes meanwhile does not come back.
  balloon->hide();

  manager.deleteRecording();
  ASSERT_TRUE(testsupport::waitUntil([&] { return manager.state() == ScreenRecordingState::idle; }, 20000));
  EXPECT_TRUE(onScreen(*mascot));
  EXPECT_TRUE(onScreen(*elsewhere));
  EXPECT_FALSE(onScreen(*balloon));
  EXPECT_FALSE(balloon->isVisible());
  EXPECT_FALSE(exclusion.isHolding(mascot.get()));
  EXPECT_FALSE(mascot->testAttribute(Qt::WA_DontShowOnScreen));
}

TEST_F(RecordingPanelExclusionTest, DialogsAndPanelsTheUserLetsBeCapturedStay) {
  QDialog dialog;
  dialog.setGeometry(100, 100, 300, 200);
  registry.registerWindow(&dialog);
  dialog.open();
  defaults.setBool(QStringLiteral("includeAppWindowsInCaptures"), true);
  auto shared = panel({200, 200, 100, 100});
  startRecordingTheDisplay();
  EXPECT_TRUE(onScreen(dialog));
  EXPECT_TRUE(onScreen(*shared));
}

// The mascot's panels leave the recorded area even when the user lets our
// windows be recorded; one shown before anything registered it too.
TEST_F(RecordingPanelExclusionTest, PanelsNeverSharedLeaveTheAreaWhateverTheSetting) {
  defaults.setBool(QStringLiteral("includeAppWindowsInCaptures"), true);
  auto shared = panel({200, 200, 100, 100});
  auto pet = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  AppWindowSharing::markNeverShared(pet.get());
  pet->setGeometry(600, 500, 120, 120);
  registry.registerWindow(pet.get());
  pet->show();
  startRecordingTheDisplay();
  EXPECT_TRUE(onScreen(*shared));
  EXPECT_FALSE(onScreen(*pet));
  EXPECT_TRUE(pet->isVisible());

  auto balloon = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  AppWindowSharing::markNeverShared(balloon.get());
  balloon->setGeometry(500, 420, 200, 60);
  balloon->show();
  EXPECT_FALSE(onScreen(*balloon)) << "not yet registered, still left out";

  manager.deleteRecording();
  ASSERT_TRUE(testsupport::waitUntil([&] { return manager.state() == ScreenRecordingState::idle; }, 20000));
  EXPECT_TRUE(onScreen(*pet));
}

}  // namespace
