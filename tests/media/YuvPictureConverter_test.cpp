#include "media/YuvPictureConverter.h"

#include "media/MovieReader.h"
#include "support/RecordedMovie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace yuv_picture_converter_test {

using Matrix = YuvPictureConverter::Matrix;
using Range = YuvPictureConverter::Range;

struct FrameFree {
  void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// A moving recording of our recorder, its pictures decoded as they are stored (4:2:0, limited-range BT.709).
const recordedmovie::Recorded &movingRecording() {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(642, 362);
  recipe.seconds = 1;
  return recordedmovie::shared(QStringLiteral("yuv-converter-moving.mov"), recipe);
}

// The stored picture of frame `index` (counted from 0) of a movie, as the decoder gives it.
FramePtr decodedFrame(const QString &path, int index) {
  AVFormatContext *format = nullptr;
  const QByteArray name = QFile::encodeName(path);
  if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0) return nullptr;
  FramePtr result;
  const int stream = avformat_find_stream_info(format, nullptr) >= 0
                         ? av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                         : -1;
  const AVCodec *codec = stream >= 0 ? avcodec_find_decoder(format->streams[stream]->codecpar->codec_id) : nullptr;
  AVCodecContext *context = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (context && avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
      avcodec_open2(context, codec, nullptr) >= 0) {
    AVPacket *packet = av_packet_alloc();
    FramePtr frame(av_frame_alloc());
    int seen = 0;
    bool draining = false;
    while (!result) {
      if (!draining) {
        if (av_read_frame(format, packet) < 0) {
          draining = true;
          avcodec_send_packet(context, nullptr);
        } else if (packet->stream_index == stream) {
          avcodec_send_packet(context, packet);
        }
        av_packet_unref(packet);
      }
      int status = 0;
      while (!result && (status = avcodec_receive_frame(context, frame.get())) >= 0)
        if (seen++ == index) result = std::move(frame);
      if (draining && status < 0) break;
    }
    av_packet_free(&packet);
  }
  avcodec_free_context(&context);
  avformat_close_input(&format);
  return result;
}

// 8-bit planes of one picture with a chroma layout, kept apart from any decoder.
struct Planes {
  int width = 0;
  int height = 0;
  int shiftX = 1;
  int shiftY = 1;
  std::vector<uchar> y, u, v;
  int yStride = 0;
  int chromaStride = 0;

  [[nodiscard]] int chromaWidth() const { return (width + (1 << shiftX) - 1) >> shiftX; }
  [[nodiscard]] int chromaHeight() const { return (height + (1 << shiftY) - 1) >> shiftY; }
  [[nodiscard]] YuvPictureConverter::Source source() const {
    return {y.data(), yStride, u.data(), chromaStride, v.data(), chromaStride, width, height, shiftX, shiftY};
  }
  [[nodiscard]] int luma(int x, int row) const { return y[std::size_t(row * yStride + x)]; }
  [[nodiscard]] int blue(int x, int row) const { return u[std::size_t((row >> shiftY) * chromaStride + (x >> shiftX))]; }
  [[nodiscard]] int red(int x, int row) const { return v[std::size_t((row >> shiftY) * chromaStride + (x >> shiftX))]; }
};

// The part of a decoded picture from (left, top), `width` × `height`, in the
// layout given (converted by swscale from the stored 4:2:0 where it is
// another). `left` and `top` are even: a cut keeps its chroma samples whole.
Planes cut(const AVFrame *frame, int left, int top, int width, int height, int shiftX, int shiftY) {
  FramePtr layout;
  const AVFrame *from = frame;
  if (shiftX != 1 || shiftY != 1) {
    layout.reset(av_frame_alloc());
    layout->format = shiftY ? AV_PIX_FMT_YUV420P : (shiftX ? AV_PIX_FMT_YUV422P : AV_PIX_FMT_YUV444P);
    layout->width = frame->width;
    layout->height = frame->height;
    EXPECT_GE(av_frame_get_buffer(layout.get(), 0), 0);
    SwsContext *sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                     frame->height, AVPixelFormat(layout->format), SWS_BICUBIC, nullptr, nullptr, nullptr);
    EXPECT_TRUE(sws);
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, layout->data, layout->linesize);
    sws_freeContext(sws);
    from = layout.get();
  }
  Planes planes;
  planes.width = width;
  planes.height = height;
  planes.shiftX = shiftX;
  planes.shiftY = shiftY;
  // Strides past the row, as a decoder leaves them, with bytes that must not count.
  planes.yStride = width + 13;
  planes.chromaStride = planes.chromaWidth() + 7;
  planes.y.assign(std::size_t(planes.yStride * height), 0x5a);
  planes.u.assign(std::size_t(planes.chromaStride * planes.chromaHeight()), 0x5a);
  planes.v = planes.u;
  for (int row = 0; row < height; ++row)
    std::copy_n(from->data[0] + (top + row) * from->linesize[0] + left, width, planes.y.data() + row * planes.yStride);
  for (int row = 0; row < planes.chromaHeight(); ++row) {
    const int sourceRow = (top >> shiftY) + row;
    std::copy_n(from->data[1] + sourceRow * from->linesize[1] + (left >> shiftX), planes.chromaWidth(),
                planes.u.data() + row * planes.chromaStride);
    std::copy_n(from->data[2] + sourceRow * from->linesize[2] + (left >> shiftX), planes.chromaWidth(),
                planes.v.data() + row * planes.chromaStride);
  }
  return planes;
}

// A BGRA picture with bytes past each row that no conversion may write.
constexpr uchar kPadding = 0xa5;
constexpr int kPaddingPixels = 3;
struct Picture {
  int width;
  int height;
  std::vector<uchar> bits;
  Picture(int w, int h) : width(w), height(h), bits(std::size_t(stride() * h), kPadding) {}
  [[nodiscard]] int stride() const { return 4 * (width + kPaddingPixels); }
  [[nodiscard]] YuvPictureConverter::Target target() { return {bits.data(), stride()}; }
  [[nodiscard]] const uchar *pixel(int x, int row) const { return bits.data() + row * stride() + 4 * x; }
  [[nodiscard]] bool paddingKept() const {
    for (int row = 0; row < height; ++row)
      for (int i = 4 * width; i < stride(); ++i)
        if (bits[std::size_t(row * stride() + i)] != kPadding) return false;
    return true;
  }
};

// The matrix in real numbers: B, G, R of one pixel.
std::array<double, 3> exactColour(int y, int u, int v, Matrix matrix, Range range) {
  double kr = 0.299, kb = 0.114;
  if (matrix == Matrix::bt709) kr = 0.2126, kb = 0.0722;
  if (matrix == Matrix::bt2020) kr = 0.2627, kb = 0.0593;
  const double kg = 1 - kr - kb;
  const bool limited = range == Range::limited;
  const double luma = limited ? (y - 16) * 255.0 / 219 : y;
  const double pb = (u - 128) * (limited ? 255.0 / 224 : 1.0);
  const double pr = (v - 128) * (limited ? 255.0 / 224 : 1.0);
  const double red = luma + 2 * (1 - kr) * pr;
  const double blue = luma + 2 * (1 - kb) * pb;
  const double green = (luma - kr * red - kb * blue) / kg;
  return {std::clamp(blue, 0.0, 255.0), std::clamp(green, 0.0, 255.0), std::clamp(red, 0.0, 255.0)};
}

struct CutRow {
  const char *name;
  int left, top, width, height;
};
const CutRow kCuts[] = {
    {"WholePicture", 0, 0, 642, 362},
    {"OddSidesWithMotion", 100, 50, 333, 217},
    {"NarrowerThanAVector", 8, 4, 15, 3},
    {"OneVectorAndAnOddColumn", 620, 10, 17, 5},
    {"LastColumnAndRow", 640, 360, 2, 2},
    {"OnePixel", 0, 0, 1, 1},
};

struct LayoutRow {
  const char *name;
  int shiftX, shiftY;
};
const LayoutRow kLayouts[] = {{"Yuv420", 1, 1}, {"Yuv422", 1, 0}, {"Yuv444", 0, 0}};

struct MatrixRow {
  const char *name;
  Matrix matrix;
  Range range;
};
const MatrixRow kMatrices[] = {{"Bt709Limited", Matrix::bt709, Range::limited},
                               {"Bt601Limited", Matrix::bt601, Range::limited},
                               {"Bt709Full", Matrix::bt709, Range::full},
                               {"Bt2020Limited", Matrix::bt2020, Range::limited}};

using Case = std::tuple<CutRow, LayoutRow, MatrixRow>;
class YuvPictureConverterCases : public testing::TestWithParam<Case> {
protected:
  static void SetUpTestSuite() { s_frame = decodedFrame(movingRecording().path, 20).release(); }
  static void TearDownTestSuite() { av_frame_free(&s_frame); }
  static AVFrame *s_frame;
};
AVFrame *YuvPictureConverterCases::s_frame = nullptr;

TEST_P(YuvPictureConverterCases, VectorCodeGivesTheScalarBytesWithinOneLevelOfTheMatrix) {
  ASSERT_TRUE(s_frame) << "no decoded picture of the recording";
  ASSERT_EQ(s_frame->format, AV_PIX_FMT_YUV420P);
  const auto &[where, layout, matrix] = GetParam();
  const Planes planes = cut(s_frame, where.left, where.top, where.width, where.height, layout.shiftX, layout.shiftY);
  const YuvPictureConverter converter(matrix.matrix, matrix.range);
  Picture vector(where.width, where.height), scalar(where.width, where.height);
  converter.convert(planes.source(), vector.target());
  converter.convertScalar(planes.source(), scalar.target());
  EXPECT_TRUE(vector.bits == scalar.bits) << "the vector code differs from the scalar code";
  EXPECT_TRUE(vector.paddingKept()) << "bytes past a row were written";
  double worst = 0;
  for (int row = 0; row < where.height; ++row)
    for (int x = 0; x < where.width; ++x) {
      const auto exact = exactColour(planes.luma(x, row), planes.blue(x, row), planes.red(x, row), matrix.matrix, matrix.range);
      const uchar *pixel = vector.pixel(x, row);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(pixel[c] - exact[std::size_t(c)]));
      ASSERT_EQ(pixel[3], 255) << "at " << x << ", " << row;
    }
  EXPECT_LE(worst, 1.0);
}

INSTANTIATE_TEST_SUITE_P(RecordedPicture, YuvPictureConverterCases,
                         testing::Combine(testing::ValuesIn(kCuts), testing::ValuesIn(kLayouts), testing::ValuesIn(kMatrices)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
                                  std::get<2>(info.param).name;
                         });

TEST(YuvPictureConverter, BlackWhiteAndGreyAreExactAtBothRanges) {
  struct Level {
    int y, u, v;
    Range range;
    int grey;
  };
  const Level levels[] = {{16, 128, 128, Range::limited, 0},  {235, 128, 128, Range::limited, 255},
                          {126, 128, 128, Range::limited, 128}, {0, 128, 128, Range::full, 0},
                          {255, 128, 128, Range::full, 255},  {128, 128, 128, Range::full, 128},
                          {5, 128, 128, Range::limited, 0},   {250, 128, 128, Range::limited, 255}};
  for (const Level &level : levels) {
    Planes planes;
    planes.width = 37;
    planes.height = 2;
    planes.yStride = 37;
    planes.chromaStride = planes.chromaWidth();
    planes.y.assign(std::size_t(37 * 2), uchar(level.y));
    planes.u.assign(std::size_t(planes.chromaStride), uchar(level.u));
    planes.v = planes.u;
    Picture picture(37, 2);
    YuvPictureConverter(Matrix::bt709, level.range).convert(planes.source(), picture.target());
    for (int row = 0; row < 2; ++row)
      for (int x = 0; x < 37; ++x)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(picture.pixel(x, row)[c], level.grey) << "Y " << level.y << " at " << x;
  }
}

// The moving recording's twentieth picture as decoded and as the movie reader gives it.
struct ReadPicture {
  FramePtr frame;
  std::optional<MovieVideoFrame> picture;
};

ReadPicture twentiethPicture() {
  const recordedmovie::Recorded &recorded = movingRecording();
  ReadPicture read{decodedFrame(recorded.path, 20), std::nullopt};
  auto reader = MovieReader::open(recorded.path);
  if (reader.ok())
    for (int i = 0; i <= 20; ++i) read.picture = (*reader)->nextVideoFrame();
  return read;
}

// The reader's pictures of a recording are the exact BT.709 matrix of their
// stored planes, to a level (swscale's vector code strayed further).
TEST(YuvPictureConverter, TheReadersPicturesAreWithinOneLevelOfTheMatrix) {
  const auto [frame, picture] = twentiethPicture();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->image.size(), QSize(frame->width, frame->height));
  const Planes planes = cut(frame.get(), 0, 0, frame->width, frame->height, 1, 1);
  double worst = 0;
  for (int row = 0; row < frame->height; ++row)
    for (int x = 0; x < frame->width; ++x) {
      const auto exact = exactColour(planes.luma(x, row), planes.blue(x, row), planes.red(x, row), Matrix::bt709, Range::limited);
      const uchar *pixel = picture->image.constScanLine(row) + 4 * x;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(pixel[c] - exact[std::size_t(c)]));
    }
  EXPECT_LE(worst, 1.0);
}

// The movie reader converted with swscale before; a recording's pictures keep their colours.
TEST(YuvPictureConverter, TheReadersPicturesAreSwscalesWithinThreeLevels) {
  const auto [frame, picture] = twentiethPicture();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(picture);
  const QImage &ours = picture->image;
  ASSERT_EQ(ours.size(), QSize(frame->width, frame->height));

  SwsContext *sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width, frame->height,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  ASSERT_TRUE(sws);
  sws_setColorspaceDetails(sws, sws_getCoefficients(SWS_CS_ITU709), 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                           1 << 16, 1 << 16);
  // Rows of whole vectors, as the reader gave swscale: with less room it leaves a row's last pixels out.
  const int stride = (frame->width + 15) / 16 * 16 * 4;
  std::vector<uchar> theirs(std::size_t(stride) * std::size_t(frame->height) + 64);
  uint8_t *planes[4] = {theirs.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
  sws_freeContext(sws);

  // swscale's vector code rounds coarser, up to 1.92 levels off the matrix
  // where ours stays within 0.55: a level apart on average, three at most.
  int worst = 0;
  double total = 0;
  for (int row = 0; row < frame->height; ++row) {
    const uchar *mine = ours.constScanLine(row);
    const uchar *other = theirs.data() + std::size_t(row) * std::size_t(stride);
    for (int x = 0; x < frame->width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const int difference = std::abs(int(mine[4 * x + c]) - int(other[4 * x + c]));
        worst = std::max(worst, difference);
        total += difference;
      }
      ASSERT_EQ(mine[4 * x + 3], other[4 * x + 3]) << "alpha at " << x << ", " << row;
    }
  }
  EXPECT_LE(worst, 3);
  EXPECT_LT(total / (3.0 * frame->width * frame->height), 1.5);
}

}  // namespace yuv_picture_converter_test
