#include "recording/CameraMovieWriter.h"

#include "support/FileSizeLimit.h"
#include "support/MovieInspection.h"
#include "support/MovieSetUp.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class CameraWriterTest : public testing::Test {
protected:
  void SetUp() override {
    // Frames come faster than real time here: none may be dropped.
    writer.videoQueueCapacity = 10000;
    path = testsupport::sandboxHome() + QStringLiteral("/camera/camera.mov");
    QDir().mkpath(QFileInfo(path).absolutePath());
  }

  std::optional<CameraRecordingResult> finish() {
    bool finished = false;
    std::optional<CameraRecordingResult> result;
    writer.finish(&context, [&](const std::optional<CameraRecordingResult> &r) {
      result = r;
      finished = true;
    });
    EXPECT_TRUE(testsupport::waitUntil([&] { return finished; }, 20000));
    return result;
  }

  static QImage cameraFrame(QColor colour = Qt::darkGreen) {
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(colour);
    return frame;
  }

  QObject context;
  CameraMovieWriter writer;
  QString path;
};

TEST_F(CameraWriterTest, TheBitRateHasAFloor) {
  EXPECT_EQ(CameraMovieWriter::videoBitRate(1280, 720), 6'000'000);
  EXPECT_EQ(CameraMovieWriter::videoBitRate(1920, 1080), 12'441'600);
}

TEST_F(CameraWriterTest, FramesBeforeTheSetUpAreIgnoredAndTheFirstTakenStartsTheMovie) {
  writer.writeVideoFrame(cameraFrame(), 4.0);
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 320, 240).ok());
  for (int i = 0; i < 30; ++i) writer.writeVideoFrame(cameraFrame(), 5.0 + i / 30.0);
  const auto result = finish();
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, (CameraRecordingResult{5.0, 320, 240}));
  const auto video = movietest::inspect(path).ofType(AVMEDIA_TYPE_VIDEO);
  ASSERT_EQ(video.size(), 1);
  EXPECT_EQ(video[0].packetTimes.size(), 30);
  EXPECT_EQ(video[0].packetTimes.first(), 0.0);
}

TEST_F(CameraWriterTest, TheFirstFrameAfterAResumeIsShiftedNotDropped) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 320, 240).ok());
  writer.writeVideoFrame(cameraFrame(Qt::red), 1.0);
  writer.writeVideoFrame(cameraFrame(Qt::red), 1.5);
  // Paused at the instant of the last frame: the first frame after the
  // resume lands on that frame's time.
  writer.pause(1.5);
  writer.writeVideoFrame(cameraFrame(Qt::gray), 1.8);
  writer.resume(2.0);
  writer.writeVideoFrame(cameraFrame(Qt::blue), 2.0);
  writer.writeVideoFrame(cameraFrame(Qt::blue), 2.5);
  ASSERT_TRUE(finish());
  const auto video = movietest::inspect(path).ofType(AVMEDIA_TYPE_VIDEO);
  ASSERT_EQ(video.size(), 1);
  ASSERT_EQ(video[0].packetTimes.size(), 4);
  EXPECT_TRUE(movietest::strictlyIncreasing(video[0].packetTimes));
  EXPECT_NEAR(video[0].packetTimes[2], 0.501, 0.0005);
  EXPECT_NEAR(video[0].packetTimes[3], 1.0, 0.0005);
  const auto pictures = movietest::decodePictures(path);
  ASSERT_EQ(pictures.size(), 4);
  EXPECT_GT(movietest::centreColour(pictures[2]).blue(), 200);
}

TEST_F(CameraWriterTest, AMovieWithoutFramesIsDeleted) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 320, 240).ok());
  writer.pause(1);
  writer.writeVideoFrame(cameraFrame(), 2);
  EXPECT_FALSE(finish());
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(CameraWriterTest, AnIncompleteFinishKeepsThePartialMovieWithItsFrames) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 320, 240).ok());
  QImage noise(320, 240, QImage::Format_RGB32);
  std::optional<CameraRecordingResult> result;
  {
    // The disk fills up a few seconds in: what was written before stays playable.
    testsupport::FileSizeLimit limit(2 * 1024 * 1024);
    for (int i = 0; i < 400; ++i) {
      QRandomGenerator random{quint32(i)};
      auto *bits = reinterpret_cast<quint32 *>(noise.bits());
      for (qsizetype p = 0; p < qsizetype(noise.sizeInBytes() / 4); ++p) bits[p] = random.generate();
      writer.writeVideoFrame(noise, 10 + i / 30.0);
      QThread::msleep(3);
    }
    result = finish();
  }
  ASSERT_TRUE(result) << "the movie's frames count";
  EXPECT_EQ(result->firstFrameUptime, 10.0);
  ASSERT_TRUE(QFileInfo::exists(path));
  const auto video = movietest::inspect(path).ofType(AVMEDIA_TYPE_VIDEO);
  ASSERT_EQ(video.size(), 1);
  EXPECT_GE(video[0].packetTimes.size(), 1);
  EXPECT_FALSE(movietest::decodePictures(path, 1).isEmpty());
}

TEST_F(CameraWriterTest, CancellingDeletesTheMovie) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 320, 240).ok());
  writer.writeVideoFrame(cameraFrame(), 1);
  bool cancelled = false;
  writer.cancel(&context, [&] { cancelled = true; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return cancelled; }));
  EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
