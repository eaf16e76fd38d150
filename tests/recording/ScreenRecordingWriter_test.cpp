#include "recording/ScreenRecordingWriter.h"

#include "RecordingFrames.h"
#include "media/MovieFragments.h"
#include "support/FileSizeLimit.h"
#include "support/MovieInspection.h"
#include "support/MovieSetUp.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using recordingtest::streamFrame;

class ScreenWriterTest : public testing::Test {
protected:
  void SetUp() override {
    // Frames come faster than real time here: none may be dropped.
    writer.videoQueueCapacity = 10000;
    path = testsupport::sandboxHome() + QStringLiteral("/writer/screen.mov");
    QDir().mkpath(QFileInfo(path).absolutePath());
  }

  ScreenRecordingWriterResult finish() {
    std::optional<ScreenRecordingWriterResult> result;
    writer.finishWriting(&context, [&](const ScreenRecordingWriterResult &r) { result = r; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }, 20000));
    return result.value_or(ScreenRecordingWriterResult{});
  }

  void audio(double uptime, int frames, ScreenRecordingAudioKind kind = ScreenRecordingAudioKind::system,
             int channels = 2) {
    const std::vector<float> samples(size_t(frames) * size_t(channels), 0.1f);
    writer.writeAudioSample(samples.data(), frames, channels, uptime, kind);
  }

  QObject context;
  ScreenRecordingWriter writer;
  QString path;
};

TEST_F(ScreenWriterTest, TheVideoBitRateHasAFloor) {
  EXPECT_EQ(ScreenRecordingWriter::videoBitRate(1920, 1080), 20'000'000);
  EXPECT_EQ(ScreenRecordingWriter::videoBitRate(3840, 2160), 33'177'600);
}

TEST_F(ScreenWriterTest, AScreenIsEncodedWithTheCoarsestSubPixelSearch) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 160, 120, false, false).ok());
  for (int i = 0; i < 10; ++i) writer.writeVideoFrame(streamFrame(100 + i / 30.0));
  ASSERT_FALSE(finish().error.has_value());
  EXPECT_EQ(movietest::encoderOption(path, "subme"), 1);
}

TEST_F(ScreenWriterTest, TheTimelineStartsAtTheFirstFrameAndAudioBeforeItIsDropped) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 160, 120, true, false).ok());
  audio(99.5, 4800);
  for (int i = 0; i < 30; ++i) writer.writeVideoFrame(streamFrame(100 + i / 30.0));
  audio(100.0, 48000);
  const auto result = finish();
  ASSERT_FALSE(result.error) << result.error->message.toStdString();
  EXPECT_EQ(result.url, QUrl::fromLocalFile(path));
  EXPECT_EQ(result.sessionStartUptime, 100.0);
  EXPECT_NEAR(result.duration, 29 / 30.0, 1e-6);
  const auto movie = movietest::inspect(path);
  const auto sound = movie.ofType(AVMEDIA_TYPE_AUDIO);
  ASSERT_EQ(sound.size(), 1);
  EXPECT_EQ(sound[0].channels, 2);
  EXPECT_NEAR(sound[0].end, 1.0, 0.05) << "only the second after the first frame";
}

// An idle null sink's monitor, and a microphone made from one, deliver
// nothing for up to two seconds after the stream connects (the sink sleeps
// through the long block it rendered before); then 10 ms buffers follow,
// stamped when they were heard. Here both start 1.21 s after the first
// frame, and a tone is heard from 2.04 s on.
TEST_F(ScreenWriterTest, SoundThatStartsAfterTheFirstFrameIsPrecededBySilenceFromTheMovieStart) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 160, 120, true, true).ok());
  const double session = 1037.8562;
  const double tone = session + 2.04;
  const double end = session + 3.0;
  struct Source {
    ScreenRecordingAudioKind kind;
    int channels;
    double next;
    int frames;  // the microphone is resampled: its first buffer is a little short
  };
  Source sources[] = {{ScreenRecordingAudioKind::system, 2, session + 1.2127, 480},
                      {ScreenRecordingAudioKind::microphone, 1, session + 1.2128, 472}};
  double frameTime = session;
  std::vector<float> samples;
  // Handed over in the order the capture's threads would.
  while (frameTime < end) {
    Source *due = nullptr;
    for (Source &source : sources)
      if (source.next <= frameTime && (!due || source.next < due->next)) due = &source;
    if (!due) {
      writer.writeVideoFrame(streamFrame(frameTime));
      frameTime += 1 / 60.0;
      continue;
    }
    samples.assign(size_t(due->frames) * size_t(due->channels), 0.0f);
    for (int i = 0; i < due->frames; ++i) {
      const double heard = due->next + double(i) / 48000;
      if (heard >= tone)
        for (int c = 0; c < due->channels; ++c) samples[size_t(i * due->channels + c)] = float(0.6 * std::sin(heard * 2760));
    }
    writer.writeAudioSample(samples.data(), due->frames, due->channels, due->next, due->kind);
    due->next += double(due->frames) / 48000;
    due->frames = 480;
  }
  ASSERT_FALSE(finish().error);
  const auto sound = movietest::inspect(path).ofType(AVMEDIA_TYPE_AUDIO);
  ASSERT_EQ(sound.size(), 2);
  for (int track = 0; track < 2; ++track) {
    SCOPED_TRACE(track == 0 ? "system sound" : "microphone");
    const QList<double> &times = sound[track].packetTimes;
    ASSERT_FALSE(times.isEmpty());
    EXPECT_EQ(times.first(), 0.0);
    EXPECT_NEAR(sound[track].end, end - session, 0.05) << "the track runs the movie's length";
    for (qsizetype i = 1; i < times.size(); ++i)
      ASSERT_NEAR(times[i] - times[i - 1], 1024 / 48000.0, 1e-6) << "packet " << i << " at " << times[i];
    // Played packet after packet, as a player that reads no time stamps does.
    EXPECT_NEAR(movietest::decodeSound(path, track).firstLouderThan(0.3), tone - session, 0.002);
  }
}

TEST_F(ScreenWriterTest, PausesMeasuredOnTheClockAreCutOutOfEveryTrack) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 160, 120, false, true).ok());
  // Two seconds, a three-second pause (a still screen: no frame at all), two seconds more.
  for (int i = 0; i < 60; ++i) writer.writeVideoFrame(streamFrame(10 + i / 30.0));
  for (int i = 0; i < 20; ++i) audio(10 + i * 0.1, 4800, ScreenRecordingAudioKind::microphone, 1);
  writer.pause(12.0);
  audio(12.5, 4800, ScreenRecordingAudioKind::microphone, 1);
  writer.resume(15.0);
  // Heard before the resume, arriving after it: still part of the pause.
  audio(14.9, 4800, ScreenRecordingAudioKind::microphone, 1);
  for (int i = 0; i < 60; ++i) writer.writeVideoFrame(streamFrame(15 + i / 30.0));
  for (int i = 0; i < 20; ++i) audio(15 + i * 0.1, 4800, ScreenRecordingAudioKind::microphone, 1);
  const auto result = finish();
  EXPECT_NEAR(result.duration, 2 + 59 / 30.0, 1e-6);
  const auto movie = movietest::inspect(path);
  const auto video = movie.ofType(AVMEDIA_TYPE_VIDEO);
  const auto sound = movie.ofType(AVMEDIA_TYPE_AUDIO);
  ASSERT_EQ(video.size(), 1);
  ASSERT_EQ(sound.size(), 1);
  EXPECT_EQ(sound[0].channels, 1);
  EXPECT_EQ(video[0].packetTimes.size(), 120);
  EXPECT_TRUE(movietest::strictlyIncreasing(video[0].packetTimes));
  EXPECT_NEAR(video[0].packetTimes[60], 2.0, 0.002) << "the first frame after the pause follows on";
  EXPECT_TRUE(movietest::strictlyIncreasing(sound[0].packetTimes));
  EXPECT_NEAR(sound[0].end, 4.0, 0.05);
}

TEST_F(ScreenWriterTest, APauseBeforeTheFirstFrameStartsTheMovieAtTheResume) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 160, 120, false, false).ok());
  writer.pause(5);
  writer.writeVideoFrame(streamFrame(6));
  writer.resume(8);
  writer.writeVideoFrame(streamFrame(9));
  writer.writeVideoFrame(streamFrame(10));
  const auto result = finish();
  EXPECT_EQ(result.sessionStartUptime, 9.0);
  EXPECT_DOUBLE_EQ(result.duration, 1.0);
  const auto video = movietest::inspect(path).ofType(AVMEDIA_TYPE_VIDEO);
  ASSERT_EQ(video.size(), 1);
  EXPECT_EQ(video[0].packetTimes, (QList<double>{0.0, 1.0}));
}

TEST_F(ScreenWriterTest, WithoutFramesThereIsNoStartAndNoLength) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 160, 120, true, false).ok());
  audio(1, 4800);
  const auto result = finish();
  EXPECT_FALSE(result.sessionStartUptime);
  EXPECT_EQ(result.duration, 0);
}

TEST_F(ScreenWriterTest, AFailureIsToldOnceAndTravelsInTheResult) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 320, 240, false, false).ok());
  std::atomic<int> failures = 0;
  writer.setOnFailure([&](const Failure &) { ++failures; });
  QImage noise(320, 240, QImage::Format_RGB32);
  {
    testsupport::FileSizeLimit limit(150 * 1024);
    for (int i = 0; i < 300 && failures == 0; ++i) {
      auto *bits = reinterpret_cast<quint32 *>(noise.bits());
      QRandomGenerator random{quint32(i)};
      for (qsizetype p = 0; p < qsizetype(noise.sizeInBytes() / 4); ++p) bits[p] = random.generate();
      ScreenStreamFrame frame = streamFrame(i / 30.0, Qt::black, QSize(320, 240));
      frame.image = noise.copy();
      writer.writeVideoFrame(frame);
      QThread::msleep(5);
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return failures > 0; }, 20000));
    const auto result = finish();
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->message, QStringLiteral("File too large"));
    EXPECT_TRUE(result.url) << "the manager decides what to keep";
  }
  EXPECT_EQ(failures.load(), 1);
}

TEST_F(ScreenWriterTest, AfterAFailureTheMovieKeepsItsWholeFragmentsAndTheirLength) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 320, 240, false, false).ok());
  std::atomic<int> failures = 0;
  writer.setOnFailure([&](const Failure &) { ++failures; });
  // Two whole fragments of a still picture reach the disk.
  for (int i = 0; i <= 135; ++i) writer.writeVideoFrame(streamFrame(i / 30.0, Qt::darkCyan, QSize(320, 240)));
  ASSERT_TRUE(testsupport::waitUntil([&] {
    const auto layout = MovieFragments::inspect(path);
    return layout && layout->completeFragments >= 2;
  }, 20000));
  QImage noise(320, 240, QImage::Format_RGB32);
  {
    // Then the disk is full: the third fragment gets no further than a few bytes.
    testsupport::FileSizeLimit limit(rlim_t(QFileInfo(path).size() + 2000));
    for (int i = 136; i < 400 && failures == 0; ++i) {
      auto *bits = reinterpret_cast<quint32 *>(noise.bits());
      QRandomGenerator random{quint32(i)};
      for (qsizetype p = 0; p < qsizetype(noise.sizeInBytes() / 4); ++p) bits[p] = random.generate();
      ScreenStreamFrame frame = streamFrame(i / 30.0, Qt::black, QSize(320, 240));
      frame.image = noise.copy();
      writer.writeVideoFrame(frame);
      QThread::msleep(2);
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return failures > 0; }, 20000));
    const auto result = finish();
    ASSERT_TRUE(result.error);
    EXPECT_NEAR(result.duration, 4.0, 0.1) << "what plays, not what was handed over";
  }
  const auto layout = MovieFragments::inspect(path);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->completeFragments, 2);
  EXPECT_FALSE(layout->hasPartialTail());
  EXPECT_EQ(movietest::decodePictures(path).size(), 120);
}

TEST_F(ScreenWriterTest, CancellingRemovesThePartialMovie) {
  ASSERT_TRUE(testsupport::setUpNow(writer, path, 160, 120, false, false).ok());
  writer.writeVideoFrame(streamFrame(1));
  bool cancelled = false;
  writer.cancel(&context, [&] { cancelled = true; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return cancelled; }));
  EXPECT_FALSE(QFileInfo::exists(path));
  // A writer that was never set up just answers.
  ScreenRecordingWriter idle;
  bool answered = false;
  idle.cancel(&context, [&] { answered = true; });
  EXPECT_TRUE(testsupport::waitUntil([&] { return answered; }));
}

TEST_F(ScreenWriterTest, AWriterDestroyedWhileFinishingLeavesTheWholeMovieAndStillAnswers) {
  std::optional<ScreenRecordingWriterResult> result;
  {
    ScreenRecordingWriter leaving;
    leaving.videoQueueCapacity = 10000;
    ASSERT_TRUE(testsupport::setUpNow(leaving, path, 160, 120, false, false).ok());
    for (int i = 0; i < 60; ++i) leaving.writeVideoFrame(streamFrame(100 + i / 30.0));
    leaving.finishWriting(&context, [&](const ScreenRecordingWriterResult &r) { result = r; });
  }
  // Nothing of the writer runs on: the movie is closed once it is gone.
  EXPECT_EQ(movietest::decodePictures(path).size(), 60);
  ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(result->error);
  EXPECT_EQ(result->url, QUrl::fromLocalFile(path));
}

}  // namespace
