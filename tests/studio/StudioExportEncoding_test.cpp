#include "studio/exportsettings/RecordingExportTiming.h"
#include "studio/export/StudioExportEncoding.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SizeCase {
  const char *name;
  QSizeF canvas;
  VideoCompressionResolution resolution;
  QSize expected;
};

const SizeCase kSizeCases[] = {
    {"FullHdOriginal", {1920, 1080}, VideoCompressionResolution::original, {1920, 1080}},
    {"FullHdAt720", {1920, 1080}, VideoCompressionResolution::p720, {1280, 720}},
    {"FullHdAt480RoundsDownToEven", {1920, 1080}, VideoCompressionResolution::p480, {852, 480}},
    {"OddSidesMadeEven", {1001, 501}, VideoCompressionResolution::original, {1000, 500}},
    {"EmptyCanvasIsFullHd", {0, 0}, VideoCompressionResolution::p480, {1920, 1080}},
    {"NegativeSideIsFullHd", {-5, 720}, VideoCompressionResolution::original, {1920, 1080}},
    {"NotANumberIsFullHd", {std::nan(""), 720}, VideoCompressionResolution::original, {1920, 1080}},
    {"TinyCanvasIsTwoByTwo", {1, 1}, VideoCompressionResolution::original, {2, 2}},
    {"TallCanvasCapsItsHeight", {1080, 1920}, VideoCompressionResolution::p720, {404, 720}},
    {"WideCanvasUnderTheCapStays", {3840, 1080}, VideoCompressionResolution::p1080, {3840, 1080}},
    {"SmallerThanTheCapStays", {1280, 720}, VideoCompressionResolution::p1080, {1280, 720}},
};

class ExportOutputSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ExportOutputSize, FollowsTheCanvasAndTheHeightCap) {
  EXPECT_EQ(StudioExportEncoding::outputSize(GetParam().canvas, GetParam().resolution), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExportOutputSize, testing::ValuesIn(kSizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct RateCase {
  const char *name;
  QSize size;
  VideoCompressionQuality quality;
  qint64 expected;
};

const RateCase kRateCases[] = {
    {"FullHdHigh", {1920, 1080}, VideoCompressionQuality::high, 6'635'520},
    {"FullHdMedium", {1920, 1080}, VideoCompressionQuality::medium, 4'354'560},
    {"FullHdLow", {1920, 1080}, VideoCompressionQuality::low, 2'592'000},
    {"SmallLowRaisedToTheFloor", {1280, 720}, VideoCompressionQuality::low, 2'500'000},
    {"FourKHigh", {3840, 2160}, VideoCompressionQuality::high, 26'542'080},
};

class ExportBitRate : public testing::TestWithParam<RateCase> {};

TEST_P(ExportBitRate, IsPixelsTimesTheQualityFactorAboveAFloor) {
  const auto &row = GetParam();
  EXPECT_EQ(StudioExportEncoding::averageBitRate(row.size.width(), row.size.height(), row.quality), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rates, ExportBitRate, testing::ValuesIn(kRateCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct DecoderCase {
  const char *name;
  QSize picture;
  int processors;
  int expected;
};

const DecoderCase kDecoderCases[] = {
    {"FullHdOnFourProcessors", {1920, 1080}, 4, 1},
    {"FullHdOnTwo", {1920, 1080}, 2, 1},
    {"FullHdOnSixteen", {1920, 1080}, 16, 4},
    {"OddRecordingOnEight", {2878, 1798}, 8, 5},
    {"FourKOnFour", {3840, 2160}, 4, 4},
    // Never more than one a processor and one more, never none.
    {"EightKOnTwo", {7680, 4320}, 2, 3},
    {"TinyCameraOnOne", {320, 240}, 1, 1},
    {"NoProcessorsCounted", {1920, 1080}, 0, 1},
    {"EmptyPicture", {0, 0}, 8, 1},
};

class ExportDecoderThreads : public testing::TestWithParam<DecoderCase> {};

TEST_P(ExportDecoderThreads, OnePerFourProcessorsForAFullHdPicture) {
  const auto &row = GetParam();
  EXPECT_EQ(StudioExportEncoding::decoderThreads(row.picture, row.processors), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ExportDecoderThreads, testing::ValuesIn(kDecoderCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StudioExportEncoding, TheWriterFollowsTheSettings) {
  VideoCompressionSettings settings;
  const MovieWriterSettings unset = StudioExportEncoding::writerSettings("/tmp/a.mov", settings, {1920, 1080}, true);
  EXPECT_EQ(unset.container, MovieWriterSettings::Container::mp4) << "no container chosen: MP4";
  EXPECT_EQ(unset.codec, MovieWriterSettings::VideoCodec::h264);
  EXPECT_EQ(unset.expectedFrameRate, 60) << "no frame rate chosen: 60";
  EXPECT_EQ(unset.keyFrameInterval, 120) << "a key frame every two seconds";
  EXPECT_EQ(unset.videoBitRate, 4'354'560);
  ASSERT_EQ(unset.audioTracks.size(), 1);
  EXPECT_EQ(unset.audioTracks[0], (MovieWriterSettings::AudioTrack{2, 48000, 192000, MovieWriterSettings::AudioTrack::Codec::aac}));

  settings.container = VideoExportContainer::mp4;
  settings.codec = VideoCompressionCodec::h264;
  settings.frameRate = VideoExportFrameRate::fps30;
  const MovieWriterSettings chosen = StudioExportEncoding::writerSettings("/tmp/a.mp4", settings, {1280, 720}, false);
  EXPECT_EQ(chosen.container, MovieWriterSettings::Container::mp4);
  EXPECT_EQ(chosen.codec, MovieWriterSettings::VideoCodec::h264);
  EXPECT_EQ(chosen.keyFrameInterval, 60);
  EXPECT_TRUE(chosen.audioTracks.isEmpty());
}

// The speed setting has no control: whatever a document or the stored default
// carries, an export of a codec is encoded alike.
TEST(StudioExportEncoding, TheStoredSpeedLeavesTheEncoderAsItIs) {
  for (const auto codec : {VideoCompressionCodec::h264, VideoCompressionCodec::hevc}) {
    VideoCompressionSettings settings;
    settings.codec = codec;
    const QString preset = StudioExportEncoding::writerSettings("/tmp/a.mov", settings, {1920, 1080}, true).preset;
    EXPECT_EQ(preset, codec == VideoCompressionCodec::hevc ? "superfast" : "veryfast");
    for (const auto speed : {VideoCompressionSpeed::ultrafast, VideoCompressionSpeed::fast, VideoCompressionSpeed::medium,
                             VideoCompressionSpeed::slow}) {
      settings.speed = speed;
      EXPECT_EQ(StudioExportEncoding::writerSettings("/tmp/a.mov", settings, {1920, 1080}, true).preset, preset);
    }
  }
}

struct TimingCase {
  const char *name;
  bool motionBlur;
  // How far every edge moves over one frame (pixels).
  double movement;
  std::size_t samples;
};

const TimingCase kTimingCases[] = {
    {"BlurOff", false, 100, 1},   {"OnePixel", true, 1, 1},   {"OneAndAHalf", true, 1.5, 1},
    {"TwoAndAHalf", true, 2.5, 2}, {"TenPixels", true, 10, 5}, {"HundredPixels", true, 100, 24},
};

class ExportSampleTimes : public testing::TestWithParam<TimingCase> {};

TEST_P(ExportSampleTimes, OnePerTwoPixelsOfMovementFromTwoToTwentyFour) {
  const auto &row = GetParam();
  const RecordingExportTiming timing{30, row.motionBlur};
  const double fps = 30;
  const auto moving = [&](double t) { return QRectF(t * fps * row.movement, 0, 100, 100); };
  const std::vector<double> times = timing.sampleTimes(1.0, moving);
  ASSERT_EQ(times.size(), row.samples);
  if (times.size() == 1) {
    EXPECT_EQ(times[0], 1.0);
    return;
  }
  // The centres of equal slices of the frame interval centred on the time.
  const double half = 0.5 / fps;
  for (std::size_t j = 0; j < times.size(); ++j)
    EXPECT_NEAR(times[j], 1.0 - half + (double(j) + 0.5) / (fps * double(times.size())), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Timing, ExportSampleTimes, testing::ValuesIn(kTimingCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RecordingExportTiming, AGrowingRectangleCountsItsEdges) {
  const RecordingExportTiming timing{60, true};
  // The same centre, each edge moving 3 pixels over the frame.
  const auto growing = [](double t) {
    const double grow = t * 60 * 3;
    return QRectF(500 - grow, 500 - grow, 2 * grow, 2 * grow);
  };
  EXPECT_EQ(timing.sampleTimes(2.0, growing).size(), 2u);
}

}  // namespace
