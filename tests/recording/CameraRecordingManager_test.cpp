#include "recording/CameraRecordingManager.h"

#include "platform/CameraSource.h"
#include "support/FakeRecordingPorts.h"
#include "support/TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CameraRecordingManagerTest : public testing::Test {
protected:
  void SetUp() override { qputenv("GLIMMORA_TEST_CAMERA", "1"); }
  void TearDown() override {
    if (camera.isRunning()) {
      bool cancelled = false;
      camera.cancel([&] { cancelled = true; });
      testsupport::waitUntil([&] { return cancelled; }, 10000);
    }
    qunsetenv("GLIMMORA_TEST_CAMERA");
  }

  testsupport::FakeCameraPreview cameraPreview;
  // Its destruction waits for the source it stops on a thread of its own.
  CameraRecordingManager camera{cameraPreview};
  QString movie = QDir(testsupport::sandboxHome()).filePath(QStringLiteral("camera-start-race.mov"));
};

// The bar opens the camera for its preview; a recording started before the
// camera is open waits for it and records with it.
TEST_F(CameraRecordingManagerTest, AStartWhileThePreviewIsOpeningWaitsForItAndRecordsWithIt) {
  std::optional<bool> previewed;
  std::optional<bool> started;
  camera.startPreview(CameraDevices::kTestPatternID, std::nullopt, [&](bool running) { previewed = running; });
  camera.start(movie, CameraDevices::kTestPatternID, std::nullopt, [&](bool writing) { started = writing; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return started.has_value(); }, 10000));
  EXPECT_EQ(previewed, true);
  EXPECT_EQ(started, true);
  EXPECT_TRUE(camera.isWriting());

  testsupport::waitUntil([] { return false; }, 600);
  std::optional<std::optional<CameraRecordingResult>> stopped;
  camera.stop([&](const std::optional<CameraRecordingResult> &result) { stopped = result; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return stopped.has_value(); }, 10000));
  ASSERT_TRUE(stopped->has_value()) << "the camera movie was written";
  EXPECT_EQ(stopped->value().pixelWidth, 640);
  EXPECT_GT(QFileInfo(movie).size(), 0);
}

// The camera's movie is made on a worker; a camera closed meanwhile writes
// nothing and leaves no file behind.
TEST_F(CameraRecordingManagerTest, ACameraClosedWhileItsMovieIsMadeWritesNothing) {
  std::optional<bool> previewed;
  camera.startPreview(CameraDevices::kTestPatternID, std::nullopt, [&](bool running) { previewed = running; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return previewed.has_value(); }, 10000));
  ASSERT_EQ(previewed, true);
  std::optional<bool> started;
  camera.start(movie, CameraDevices::kTestPatternID, std::nullopt, [&](bool writing) { started = writing; });
  EXPECT_FALSE(started.has_value()) << "the start waits for its movie";
  EXPECT_FALSE(camera.isWriting());
  bool cancelled = false;
  camera.cancel([&] { cancelled = true; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return cancelled && started.has_value(); }, 10000));
  EXPECT_EQ(started, false);
  EXPECT_FALSE(camera.isWriting());
  EXPECT_FALSE(camera.isRunning());
  EXPECT_TRUE(testsupport::waitUntil([&] { return !QFileInfo::exists(movie); }, 5000)) << "the movie made for it is deleted";
  EXPECT_EQ(testsupport::openFilesNamed(QFileInfo(movie).fileName()), 0);
}

// The bubble follows the preview: shown once per display, moved by closing
// it first, and closed with the camera.
TEST_F(CameraRecordingManagerTest, ThePreviewShowsOneBubbleOnItsDisplayAndClosesItWithTheCamera) {
  const auto preview = [this](quint32 displayID) {
    std::optional<bool> previewed;
    camera.startPreview(CameraDevices::kTestPatternID, displayID, [&](bool running) { previewed = running; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return previewed.has_value(); }, 10000));
    EXPECT_EQ(previewed, true);
  };
  using Shown = QList<std::optional<quint32>>;
  preview(3);
  EXPECT_EQ(cameraPreview.shownOn, Shown{3});
  preview(3);
  EXPECT_EQ(cameraPreview.shownOn, Shown{3}) << "the same display keeps its bubble";
  EXPECT_EQ(cameraPreview.hidden, 0);
  preview(5);
  EXPECT_EQ(cameraPreview.shownOn, (Shown{3, 5}));
  EXPECT_EQ(cameraPreview.hidden, 1) << "the bubble leaves the old display first";
  camera.stopPreview();
  EXPECT_EQ(cameraPreview.hidden, 2);
  EXPECT_FALSE(camera.isPreviewShown());
  camera.stopPreview();
  EXPECT_EQ(cameraPreview.hidden, 2) << "nothing shows, nothing is closed";
}

// A camera that delivers frames but whose opening was not yet answered (the
// GUI thread has not run again) belongs to nobody yet: a manager destroyed
// then must stop it itself, or its frames go on into a freed object.
TEST_F(CameraRecordingManagerTest, AManagerDestroyedBeforeItsOpenedCameraIsAnsweredStopsIt) {
  auto manager = std::make_unique<CameraRecordingManager>(cameraPreview);
  std::optional<bool> previewed;
  manager->startPreview(CameraDevices::kTestPatternID, std::nullopt, [&](bool running) { previewed = running; });
  // Frames arrive on the camera's thread; no event is processed here, so the answer waits.
  QDeadlineTimer deadline(10000);
  while (manager->latestFrame().isNull() && !deadline.hasExpired()) QThread::msleep(5);
  ASSERT_FALSE(manager->latestFrame().isNull()) << "the test camera delivered no frame";
  manager.reset();
  testsupport::waitUntil([&] { return previewed.has_value(); }, 300);
  EXPECT_FALSE(previewed.has_value()) << "a destroyed manager answered";
}

}  // namespace
