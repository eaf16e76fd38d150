#include "media/MovieWriter.h"

#include "support/FileSizeLimit.h"
#include "support/MovieInspection.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <thread>

using namespace std::chrono_literals;
using movietest::InspectedMovie;

namespace {

const QSize kWriterTestSize(320, 240);

QString writerPath(const QString &name) { return testsupport::sandboxHome() + QStringLiteral("/") + name; }

MovieWriterSettings writerSettings(const QString &name, QList<MovieWriterSettings::AudioTrack> audio = {}) {
  MovieWriterSettings settings;
  settings.path = writerPath(name);
  settings.videoSize = kWriterTestSize;
  settings.videoBitRate = 2'000'000;
  settings.expectedFrameRate = 30;
  settings.keyFrameInterval = 30;
  settings.preset = QStringLiteral("ultrafast");
  settings.audioTracks = std::move(audio);
  settings.videoQueueCapacity = 1000;
  return settings;
}

QImage solidFrame(QColor colour) {
  QImage frame(kWriterTestSize, QImage::Format_RGB32);
  frame.fill(colour);
  return frame;
}

// Noise, which no encoder squeezes below a few kilobytes a frame.
QImage noiseFrame(quint32 seed) {
  QImage frame(kWriterTestSize, QImage::Format_RGB32);
  QRandomGenerator random(seed);
  for (int y = 0; y < frame.height(); ++y) {
    auto *line = reinterpret_cast<quint32 *>(frame.scanLine(y));
    for (int x = 0; x < frame.width(); ++x) line[x] = random.generate() | 0xff000000u;
  }
  return frame;
}

std::vector<float> tone(int frames, int channels) {
  std::vector<float> samples(size_t(frames) * size_t(channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) samples[size_t(i * channels + c)] = 0.25f * std::sin(float(i) * 0.05f);
  return samples;
}

std::unique_ptr<MovieWriter> makeWriter(const MovieWriterSettings &settings) {
  auto created = MovieWriter::create(settings);
  EXPECT_TRUE(created.ok()) << created.errorMessage().toStdString();
  return created.ok() ? std::move(created).value() : nullptr;
}

TEST(MovieWriter, WritesVideoAndTwoAudioTracksWithColourTags) {
  const auto settings = writerSettings(QStringLiteral("tracks.mov"), {{2, 48000, 192000}, {1, 48000, 96000}});
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  for (int i = 0; i < 60; ++i)
    ASSERT_TRUE(writer->appendVideo(solidFrame(colours[i / 20]), MovieWriter::Micros(i * 33'333)));
  const auto stereo = tone(48000 * 2, 2);
  const auto mono = tone(48000 * 2, 1);
  ASSERT_TRUE(writer->appendAudio(0, stereo.data(), 48000 * 2, 0us));
  ASSERT_TRUE(writer->appendAudio(1, mono.data(), 48000 * 2, 0us));
  ASSERT_TRUE(writer->finish().ok());

  const InspectedMovie movie = movietest::inspect(settings.path);
  ASSERT_TRUE(movie.opened);
  const auto video = movie.ofType(AVMEDIA_TYPE_VIDEO);
  const auto audio = movie.ofType(AVMEDIA_TYPE_AUDIO);
  ASSERT_EQ(video.size(), 1);
  ASSERT_EQ(audio.size(), 2);
  EXPECT_EQ(video[0].codec, QStringLiteral("h264"));
  EXPECT_EQ(QSize(video[0].width, video[0].height), kWriterTestSize);
  EXPECT_EQ(video[0].colorSpace, AVCOL_SPC_BT709);
  EXPECT_EQ(video[0].colorPrimaries, AVCOL_PRI_BT709);
  EXPECT_EQ(video[0].packetTimes.size(), 60);
  EXPECT_NEAR(video[0].packetTimes.last(), 59 * 0.033333, 0.002);
  EXPECT_EQ(audio[0].codec, QStringLiteral("aac"));
  EXPECT_EQ(audio[0].channels, 2);
  EXPECT_EQ(audio[1].channels, 1);
  EXPECT_NEAR(audio[0].end, 2.02, 0.03);
  EXPECT_NEAR(audio[1].end, 2.02, 0.03);

  const QList<QImage> pictures = movietest::decodePictures(settings.path);
  ASSERT_EQ(pictures.size(), 60);
  EXPECT_GT(movietest::centreColour(pictures[5]).red(), 200);
  EXPECT_GT(movietest::centreColour(pictures[30]).green(), 200);
  EXPECT_GT(movietest::centreColour(pictures[55]).blue(), 200);
}

// The sub-pixel search the caller asks for reaches either encoder; without
// one the preset's stays ("veryfast": 2 with x264, 1 with x265).
TEST(MovieWriter, TheEncoderRefinesSubPixelMotionAsAsked) {
  struct Case {
    MovieWriterSettings::VideoCodec codec;
    std::optional<int> asked;
    int written;
  };
  for (const Case &each : {Case{MovieWriterSettings::VideoCodec::h264, std::nullopt, 2},
                           Case{MovieWriterSettings::VideoCodec::h264, 1, 1},
                           Case{MovieWriterSettings::VideoCodec::hevc, std::nullopt, 1},
                           Case{MovieWriterSettings::VideoCodec::hevc, 3, 3}}) {
    auto settings = writerSettings(QStringLiteral("subme.mov"));
    settings.codec = each.codec;
    settings.preset = QStringLiteral("veryfast");
    settings.subpixelMotion = each.asked;
    SCOPED_TRACE(testing::Message() << (each.codec == MovieWriterSettings::VideoCodec::hevc ? "hevc " : "h264 ")
                                    << each.asked.value_or(-1));
    auto writer = makeWriter(settings);
    ASSERT_TRUE(writer);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(writer->appendVideo(noiseFrame(quint32(i)), MovieWriter::Micros(i * 33'333)));
    ASSERT_TRUE(writer->finish().ok());
    EXPECT_EQ(movietest::encoderOption(settings.path, "subme"), each.written);
    EXPECT_EQ(movietest::decodePictures(settings.path).size(), 5);
  }
}

TEST(MovieWriter, SoundAndPictureOfOneInstantLineUpWhenPlayedBack) {
  const auto settings = writerSettings(QStringLiteral("aligned.mov"), {{1, 48000, 96000}});
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  // A white frame and a click, both at 1.0 s; video is queued first, as a capture would.
  for (int i = 0; i < 60; ++i)
    ASSERT_TRUE(writer->appendVideo(solidFrame(i == 30 ? Qt::white : Qt::black), MovieWriter::Micros(i * 33'333 + 1)));
  std::vector<float> sound(48000 * 2, 0.0f);
  for (int i = 48000; i < 48000 + 480; ++i) sound[size_t(i)] = 0.9f;
  ASSERT_TRUE(writer->appendAudio(0, sound.data(), int(sound.size()), 0us));
  ASSERT_TRUE(writer->finish().ok());
  const auto decoded = movietest::decodeSound(settings.path);
  ASSERT_FALSE(decoded.samples.empty());
  EXPECT_NEAR(decoded.firstLouderThan(0.3f), 1.0, 0.003);
  const auto audio = movietest::inspect(settings.path).ofType(AVMEDIA_TYPE_AUDIO);
  ASSERT_EQ(audio.size(), 1);
  EXPECT_TRUE(movietest::strictlyIncreasing(audio[0].packetTimes));
}

TEST(MovieWriter, AProducerThatWaitsForRoomLosesNoFrame) {
  auto settings = writerSettings(QStringLiteral("waiting.mp4"));
  settings.container = MovieWriterSettings::Container::mp4;
  settings.videoQueueCapacity = 2;
  settings.bFrames = 3;
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  for (int i = 0; i < 90; ++i) {
    while (!writer->waitForVideoRoom(2ms)) {
    }
    ASSERT_TRUE(writer->appendVideo(noiseFrame(quint32(i)), MovieWriter::Micros(i * 33'333)));
  }
  ASSERT_TRUE(writer->finish().ok());
  EXPECT_EQ(writer->statistics().videoFramesDropped, 0);
  EXPECT_FALSE(writer->waitForVideoRoom(2ms)) << "a finished movie takes nothing";
  const auto video = movietest::inspect(settings.path).ofType(AVMEDIA_TYPE_VIDEO);
  ASSERT_EQ(video.size(), 1);
  EXPECT_EQ(video[0].packetTimes.size(), 90);
  const QByteArray bytes = testsupport::readFile(settings.path);
  EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat")) << "the index at the front";
}

// A picture of an odd side (a display of 1021 pixels) goes into the even
// movie below it whole but for its last column and row, not squeezed.
TEST(MovieWriter, APictureOnePixelLargerLosesItsLastColumnAndRowRatherThanBeingSqueezed) {
  auto settings = writerSettings(QStringLiteral("odd-picture.mp4"));
  settings.container = MovieWriterSettings::Container::mp4;
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  // Blue, with a red last column and row that a squeeze would blend in.
  QImage picture(kWriterTestSize + QSize(1, 1), QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  for (int y = 0; y < picture.height(); ++y) picture.setPixelColor(picture.width() - 1, y, Qt::red);
  for (int x = 0; x < picture.width(); ++x) picture.setPixelColor(x, picture.height() - 1, Qt::red);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(writer->appendVideo(picture, MovieWriter::Micros(i * 33'333)));
  ASSERT_TRUE(writer->finish().ok());
  const QList<QImage> pictures = movietest::decodePictures(settings.path);
  ASSERT_EQ(pictures.size(), 10);
  const QImage &shown = pictures.last();
  ASSERT_EQ(shown.size(), kWriterTestSize);
  for (const QPoint at : {QPoint(shown.width() - 1, shown.height() / 2), QPoint(shown.width() / 2, shown.height() - 1),
                          QPoint(shown.width() - 1, shown.height() - 1)})
    EXPECT_LT(shown.pixelColor(at).red(), 40) << "no red at " << at.x() << ", " << at.y();
}

// The colours a player shows are the ones recorded: a wrong matrix (BT.601)
// moves saturated colours by ten levels and more, a wrong range moves black and white.
TEST(MovieWriter, PlaysBackTheColoursItWasGiven) {
  auto settings = writerSettings(QStringLiteral("colours.mp4"));
  settings.container = MovieWriterSettings::Container::mp4;
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  const QColor colours[] = {Qt::black, Qt::white, QColor(128, 128, 128), QColor(220, 40, 30), QColor(30, 200, 60),
                            QColor(40, 60, 230), QColor(250, 220, 20)};
  int index = 0;
  for (const QColor &colour : colours)
    for (int i = 0; i < 3; ++i, ++index)
      ASSERT_TRUE(writer->appendVideo(solidFrame(colour), MovieWriter::Micros(index * 33'333)));
  ASSERT_TRUE(writer->finish().ok());
  const QList<QImage> pictures = movietest::decodePictures(settings.path);
  ASSERT_EQ(pictures.size(), index);
  for (int c = 0; c < int(std::size(colours)); ++c) {
    const QColor shown = movietest::centreColour(pictures[c * 3 + 2]);
    const QColor &given = colours[c];
    EXPECT_LE(std::abs(shown.red() - given.red()), 4) << qPrintable(given.name()) << " shown " << qPrintable(shown.name());
    EXPECT_LE(std::abs(shown.green() - given.green()), 4) << qPrintable(given.name()) << " shown " << qPrintable(shown.name());
    EXPECT_LE(std::abs(shown.blue() - given.blue()), 4) << qPrintable(given.name()) << " shown " << qPrintable(shown.name());
  }
}

// A picture of another size than the movie's (not one pixel over) is scaled to it.
TEST(MovieWriter, APictureOfAnotherSizeIsScaledToTheMovie) {
  auto settings = writerSettings(QStringLiteral("scaled.mp4"));
  settings.container = MovieWriterSettings::Container::mp4;
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  QImage half(kWriterTestSize / 2, QImage::Format_RGB32);
  half.fill(Qt::blue);
  QPainter(&half).fillRect(0, 0, half.width() / 2, half.height(), Qt::red);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(writer->appendVideo(half, MovieWriter::Micros(i * 33'333)));
  ASSERT_TRUE(writer->finish().ok());
  const QList<QImage> pictures = movietest::decodePictures(settings.path);
  ASSERT_EQ(pictures.size(), 5);
  const QImage &shown = pictures.last();
  ASSERT_EQ(shown.size(), kWriterTestSize);
  EXPECT_GT(shown.pixelColor(shown.width() / 4, shown.height() / 2).red(), 200);
  EXPECT_GT(shown.pixelColor(shown.width() * 3 / 4, shown.height() / 2).blue(), 200);
  EXPECT_GT(shown.pixelColor(shown.width() * 3 / 4, shown.height() - 2).blue(), 200) << "the whole height is filled";
}

// An exported QuickTime movie had its index at the end, after the media.
TEST(MovieWriter, AQuickTimeMovieHasItsIndexBeforeItsMedia) {
  auto settings = writerSettings(QStringLiteral("exported.mov"), {{2, 48000, 128000}});
  settings.container = MovieWriterSettings::Container::mov;
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(writer->appendVideo(noiseFrame(quint32(i)), MovieWriter::Micros(i * 33'333)));
  const auto sound = tone(48000, 2);
  ASSERT_TRUE(writer->appendAudio(0, sound.data(), 48000, MovieWriter::Micros(0)));
  ASSERT_TRUE(writer->finish().ok());
  const QByteArray bytes = testsupport::readFile(settings.path);
  ASSERT_GE(bytes.indexOf("mdat"), 0);
  EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat")) << "the index at the front";
}

struct SoundFileCase {
  const char *name;
  MovieWriterSettings::Container container;
  MovieWriterSettings::AudioTrack::Codec codec;
  const char *decoder;
};

const SoundFileCase kSoundFileCases[] = {
    {"M4aIsAac", MovieWriterSettings::Container::m4a, MovieWriterSettings::AudioTrack::Codec::aac, "aac"},
    {"WavIsSixteenBitPcm", MovieWriterSettings::Container::wav, MovieWriterSettings::AudioTrack::Codec::pcm16, "pcm_s16le"},
};

class SoundFile : public testing::TestWithParam<SoundFileCase> {};

TEST_P(SoundFile, HoldsOnlySound) {
  MovieWriterSettings settings;
  settings.path = writerPath(QStringLiteral("sound.") + QString::fromLatin1(GetParam().name));
  settings.container = GetParam().container;
  settings.writesVideo = false;
  MovieWriterSettings::AudioTrack track;
  track.codec = GetParam().codec;
  settings.audioTracks = {track};
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  EXPECT_FALSE(writer->appendVideo(solidFrame(Qt::red), 0us));
  std::vector<float> loud = tone(48000, 2);
  loud[0] = 1.5f;  // beyond full scale: clipped, not wrapped
  ASSERT_TRUE(writer->appendAudio(0, loud.data(), 48000, 0us));
  ASSERT_TRUE(writer->finish().ok());
  const InspectedMovie movie = movietest::inspect(settings.path);
  EXPECT_TRUE(movie.ofType(AVMEDIA_TYPE_VIDEO).isEmpty());
  const auto audio = movie.ofType(AVMEDIA_TYPE_AUDIO);
  ASSERT_EQ(audio.size(), 1);
  EXPECT_EQ(audio[0].codec, QString::fromLatin1(GetParam().decoder));
  EXPECT_EQ(audio[0].channels, 2);
  EXPECT_EQ(audio[0].sampleRate, 48000);
  EXPECT_NEAR(movie.duration, 1.0, 0.05);
  if (settings.container == MovieWriterSettings::Container::wav) {
    const QByteArray bytes = testsupport::readFile(settings.path);
    const qsizetype data = bytes.indexOf("data");
    ASSERT_GT(data, 0);
    qint16 first = 0;
    std::memcpy(&first, bytes.constData() + data + 8, sizeof first);
    EXPECT_EQ(first, 32767);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundFile, testing::ValuesIn(kSoundFileCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MovieWriter, RefusesPicturesInASoundFile) {
  MovieWriterSettings settings;
  settings.path = writerPath(QStringLiteral("pictures.m4a"));
  settings.container = MovieWriterSettings::Container::m4a;
  settings.videoSize = kWriterTestSize;
  settings.audioTracks = {MovieWriterSettings::AudioTrack{}};
  EXPECT_FALSE(MovieWriter::create(settings).ok());
  EXPECT_FALSE(QFile::exists(settings.path));
}

TEST(MovieWriter, RefusesVideoWhoseTimeDoesNotIncrease) {
  const auto settings = writerSettings(QStringLiteral("order.mov"));
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  EXPECT_TRUE(writer->appendVideo(solidFrame(Qt::gray), 100'000us));
  EXPECT_FALSE(writer->appendVideo(solidFrame(Qt::gray), 100'000us)) << "the same time";
  EXPECT_FALSE(writer->appendVideo(solidFrame(Qt::gray), 50'000us)) << "an earlier time";
  EXPECT_FALSE(writer->appendVideo(solidFrame(Qt::gray), MovieWriter::Micros(-10'000))) << "before the movie";
  EXPECT_TRUE(writer->appendVideo(solidFrame(Qt::gray), 150'000us));
  ASSERT_TRUE(writer->finish().ok());
  EXPECT_EQ(writer->statistics().videoFramesDropped, 3);
  const auto video = movietest::inspect(settings.path).ofType(AVMEDIA_TYPE_VIDEO);
  ASSERT_EQ(video.size(), 1);
  EXPECT_EQ(video[0].packetTimes.size(), 2);
  EXPECT_TRUE(movietest::strictlyIncreasing(video[0].packetTimes));
}

struct AudioPlacementCase {
  const char *name;
  double secondBufferStart;  // seconds; the first buffer covers 0 to 1
  double expectedEnd;
  qint64 expectedSilence;
  qint64 expectedTrimmed;
};

class MovieWriterAudioPlacement : public testing::TestWithParam<AudioPlacementCase> {};

TEST_P(MovieWriterAudioPlacement, LaysBuffersEndToEndWithoutGoingBack) {
  const auto &row = GetParam();
  const auto settings = writerSettings(QStringLiteral("audio-%1.mov").arg(QLatin1String(row.name)), {{1, 48000, 96000}});
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  const auto second = tone(48000, 1);
  ASSERT_TRUE(writer->appendVideo(solidFrame(Qt::black), 0us));
  ASSERT_TRUE(writer->appendAudio(0, second.data(), 48000, 0us));
  ASSERT_TRUE(writer->appendAudio(0, second.data(), 48000, MovieWriter::Micros(qint64(row.secondBufferStart * 1e6))));
  ASSERT_TRUE(writer->finish().ok());
  const auto stats = writer->statistics();
  EXPECT_EQ(stats.audioSilenceFrames, row.expectedSilence);
  EXPECT_EQ(stats.audioFramesDropped, row.expectedTrimmed);
  const auto audio = movietest::inspect(settings.path).ofType(AVMEDIA_TYPE_AUDIO);
  ASSERT_EQ(audio.size(), 1);
  const QList<double> &times = audio[0].packetTimes;
  EXPECT_TRUE(movietest::strictlyIncreasing(times));
  for (qsizetype i = 1; i < times.size(); ++i) ASSERT_LT(times[i] - times[i - 1], 0.0214) << "no hole at " << times[i];
  // The encoder pads its last frame: the track may run a few milliseconds long.
  EXPECT_GE(audio[0].end, row.expectedEnd - 0.005);
  EXPECT_LE(audio[0].end, row.expectedEnd + 0.05);
}

const AudioPlacementCase kAudioPlacementCases[] = {
    {"contiguous", 1.0, 2.0, 0, 0},
    {"jitter_within_slack_is_bridged", 1.01, 2.0, 0, 0},
    {"gap_is_filled_with_silence", 1.5, 2.5, 24000, 0},
    {"overlap_is_trimmed", 0.5, 1.5, 0, 24000},
    {"wholly_earlier_buffer_adds_nothing", 0.0, 1.0, 0, 48000},
};
INSTANTIATE_TEST_SUITE_P(Cases, MovieWriterAudioPlacement, testing::ValuesIn(kAudioPlacementCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MovieWriter, AFullQueueDropsVideoButKeepsAudio) {
  auto settings = writerSettings(QStringLiteral("queue.mov"), {{1, 48000, 96000}});
  settings.videoQueueCapacity = 1;
  settings.videoSize = QSize(1280, 720);
  settings.preset = QStringLiteral("medium");
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  QImage frame(settings.videoSize, QImage::Format_RGB32);
  frame.fill(Qt::darkCyan);
  const auto second = tone(4800, 1);
  int accepted = 0;
  for (int i = 0; i < 40; ++i) {
    accepted += writer->appendVideo(frame, MovieWriter::Micros(i * 16'667)) ? 1 : 0;
    ASSERT_TRUE(writer->appendAudio(0, second.data(), 4800, MovieWriter::Micros(i * 100'000)));
  }
  ASSERT_TRUE(writer->finish().ok());
  const auto stats = writer->statistics();
  EXPECT_GT(stats.videoFramesDropped, 0);
  EXPECT_EQ(stats.videoFramesDropped + accepted, 40);
  const auto movie = movietest::inspect(settings.path);
  EXPECT_EQ(movie.ofType(AVMEDIA_TYPE_VIDEO).value(0).packetTimes.size(), accepted);
  EXPECT_NEAR(movie.ofType(AVMEDIA_TYPE_AUDIO).value(0).end, 4.02, 0.03) << "every audio buffer was written";
}

TEST(MovieWriter, WhatIsOnDiskPlaysWhileTheMovieIsStillBeingWritten) {
  auto settings = writerSettings(QStringLiteral("fragments.mov"));
  settings.fragmentSeconds = 1;
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(writer->appendVideo(noiseFrame(quint32(i)), MovieWriter::Micros(i * 33'333)));
  // A copy of the file as a crash would leave it: the writer has not finished.
  const QString copy = writerPath(QStringLiteral("fragments-crashed.mov"));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        QFile::remove(copy);
        QFile::copy(settings.path, copy);
        const auto video = movietest::inspect(copy).ofType(AVMEDIA_TYPE_VIDEO);
        return !video.isEmpty() && video[0].packetTimes.size() >= 60;
      },
      20000));
  const auto pictures = movietest::decodePictures(copy);
  EXPECT_GE(pictures.size(), 60);
  writer->cancel();
}

TEST(MovieWriter, AWriteFailureIsReportedOnceWithTheLibrarysMessage) {
  const auto settings = writerSettings(QStringLiteral("full.mov"));
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  std::atomic<int> reports = 0;
  QString reported;
  writer->setFailureHandler([&](const Failure &failure) {
    reported = failure.message;
    ++reports;
  });
  {
    testsupport::FileSizeLimit limit(200 * 1024);
    for (int i = 0; i < 400 && reports == 0; ++i) {
      writer->appendVideo(noiseFrame(quint32(i)), MovieWriter::Micros(i * 33'333));
      std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return reports > 0; }, 20000));
    EXPECT_FALSE(writer->appendVideo(noiseFrame(9999), MovieWriter::Micros(500 * 33'333)));
    const Result<void> finished = writer->finish();
    ASSERT_FALSE(finished.ok());
    EXPECT_EQ(finished.errorMessage(), reported) << "finishing gives the first failure";
  }
  EXPECT_EQ(reports.load(), 1);
  EXPECT_EQ(reported, QStringLiteral("File too large"));
}

TEST(MovieWriter, RefusesAnOddSizeAndLeavesNoFile) {
  auto settings = writerSettings(QStringLiteral("odd.mov"));
  settings.videoSize = QSize(321, 240);
  const auto created = MovieWriter::create(settings);
  ASSERT_FALSE(created.ok());
  EXPECT_TRUE(created.errorMessage().contains(QStringLiteral("321")));
  EXPECT_FALSE(QFileInfo::exists(settings.path));
}

TEST(MovieWriter, CancellingDeletesTheFile) {
  const auto settings = writerSettings(QStringLiteral("cancelled.mov"));
  auto writer = makeWriter(settings);
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->appendVideo(solidFrame(Qt::yellow), 0us));
  EXPECT_TRUE(QFileInfo::exists(settings.path));
  writer->cancel();
  EXPECT_FALSE(QFileInfo::exists(settings.path));
  EXPECT_FALSE(writer->appendVideo(solidFrame(Qt::yellow), 100'000us));
}

}  // namespace
