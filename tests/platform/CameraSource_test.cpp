#include "platform/CameraSource.h"
#include "platform/SyntheticCameraSource.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace {

bool cameraDeviceLayerMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libavdevice");
}

TEST(SyntheticCameraSource, SendsSizedFramesAtItsRateUntilStopped) {
  SyntheticCameraSource camera(QSize(160, 120), 30);
  std::mutex mutex;
  QList<double> stamps;
  QImage last;
  const auto started = camera.start([&](const QImage &frame, double uptime) {
    std::lock_guard lock(mutex);
    stamps << uptime;
    last = frame;
  });
  ASSERT_TRUE(started.ok());
  EXPECT_EQ(started.value(), QSize(160, 120));
  testsupport::waitUntil([] { return false; }, 500);
  camera.stop();
  std::lock_guard lock(mutex);
  const qsizetype count = stamps.size();
  EXPECT_GE(count, 10);
  EXPECT_LE(count, 20);
  for (qsizetype i = 1; i < stamps.size(); ++i) EXPECT_GT(stamps[i], stamps[i - 1]);
  EXPECT_EQ(last.size(), QSize(160, 120));
  testsupport::waitUntil([] { return false; }, 100);
  EXPECT_EQ(stamps.size(), count) << "nothing after the stop";
}

TEST(CameraDevices, ThePatternCameraIsListedOnlyWhenAskedFor) {
  qunsetenv("GLIMMORA_TEST_CAMERA");
  const auto without = CameraDevices::list();
  EXPECT_FALSE(std::any_of(without.cbegin(), without.cend(),
                           [](const CameraDeviceInfo &d) { return d.uniqueID == CameraDevices::kTestPatternID; }));
  qputenv("GLIMMORA_TEST_CAMERA", "1");
  const auto with = CameraDevices::list();
  qunsetenv("GLIMMORA_TEST_CAMERA");
  ASSERT_FALSE(with.isEmpty());
  EXPECT_EQ(with.last().uniqueID, CameraDevices::kTestPatternID);
  EXPECT_TRUE(CameraDevices::isAccessible(with.last()));
  EXPECT_TRUE(CameraDevices::open(with.last()));
}

// FFmpeg's device layer, and the few dozen libraries it needs, come in with
// the first camera opened; a device that cannot be read says so.
TEST(CameraDevices, TheDeviceLayerComesInWithTheFirstCameraOpened) {
  if (cameraDeviceLayerMapped()) GTEST_SKIP() << "an earlier test in this process loaded it";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("video7"));
  testsupport::writeFile(path, QByteArray("not a camera"));
  EXPECT_FALSE(cameraDeviceLayerMapped());

  const std::unique_ptr<CameraSource> camera = CameraDevices::open({path, QStringLiteral("Not a camera"), path});
  ASSERT_TRUE(camera);
  EXPECT_TRUE(cameraDeviceLayerMapped());
  const auto started = camera->start([](const QImage &, double) {});
  ASSERT_FALSE(started.ok());
  EXPECT_TRUE(started.errorMessage().startsWith(QStringLiteral("The camera could not be opened: ")))
      << started.errorMessage().toStdString();
  camera->stop();
}

}  // namespace
