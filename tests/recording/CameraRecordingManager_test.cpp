#include "recording/CameraRecordingManager.h"

#include "platform/CameraSource.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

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

  // The application's one camera: it stops its source on a thread of its own, which may outlive a test.
  CameraRecordingManager &camera = CameraRecordingManager::shared();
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

}  // namespace
