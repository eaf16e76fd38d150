#include "platform/AudioOutput.h"

#include "platform/AudioOutputModule.h"
#include "platform/PulseAudioCapture.h"
#include "support/RefusedModule.h"

#include <QBuffer>
#include <QByteArray>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 48000;

// The test command runs a sound server with a null sink; without one these tests cannot run.
bool haveSoundServer() { return PulseAudioCapture::sources().has_value(); }

// `seconds` of a 440 Hz tone, interleaved float stereo.
QByteArray tone(double seconds) {
  const int frames = int(seconds * kRate);
  QByteArray bytes(qsizetype(frames) * 2 * qsizetype(sizeof(float)), Qt::Uninitialized);
  auto *samples = reinterpret_cast<float *>(bytes.data());
  for (int i = 0; i < frames; ++i) samples[2 * i] = samples[2 * i + 1] = float(0.2 * std::sin(2 * M_PI * 440 * i / kRate));
  return bytes;
}

TEST(AudioOutput, PlaysWhatItPullsFromItsSourceUntilStopped) {
  if (!haveSoundServer()) GTEST_SKIP() << "no sound server";
  ASSERT_TRUE(AudioOutput::hasDefaultOutput());
  const qint64 bufferBytes = kRate * 2 * qint64(sizeof(float)) / 10;
  std::unique_ptr<AudioOutput> output = AudioOutput::openDefault(kRate, 2, bufferBytes);
  ASSERT_NE(output, nullptr);
  QByteArray samples = tone(2.0);
  QBuffer source(&samples);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  output->start(&source);
  ASSERT_TRUE(QTest::qWaitFor([&] { return source.pos() > 0; }, 5000)) << "the output read nothing";
  EXPECT_EQ(output->state(), AudioOutput::State::active);
  EXPECT_GE(output->bufferedBytes(), 0);
  EXPECT_LE(output->bufferedBytes(), source.pos());

  // Suspended, it reads no further; resumed, it goes on where it was.
  output->suspend();
  EXPECT_EQ(output->state(), AudioOutput::State::suspended);
  QTest::qWait(50);
  const qint64 held = source.pos();
  QTest::qWait(300);
  EXPECT_EQ(source.pos(), held);
  output->resume();
  EXPECT_TRUE(QTest::qWaitFor([&] { return source.pos() > held; }, 5000)) << "the output did not resume";

  output->stop();
  EXPECT_EQ(output->state(), AudioOutput::State::stopped);
}

TEST(AudioOutput, WithoutItsModuleThereIsNoOutput) {
  const testsupport::RefusedModule refused(kAudioOutputModuleName);
  EXPECT_FALSE(AudioOutput::hasDefaultOutput());
  EXPECT_EQ(AudioOutput::openDefault(kRate, 2), nullptr);
}

}  // namespace
