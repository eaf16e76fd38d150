#include "platform/PngDecoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

QByteArray pngBytes(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  return bytes;
}

// Every pixel different, alpha included where the format has it.
QImage patterned(QSize size, QImage::Format format) {
  QImage image(size, QImage::Format_ARGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgba((x * 37 + y) % 256, (y * 11 + x * 3) % 256, (x ^ y) % 256, (x * 5 + y * 7) % 256));
  return image.convertToFormat(format);
}

struct DecodeCase {
  const char *name;
  QSize size;
  QImage::Format written;
  QImage::Format decoded;
};

class PngDecoderCases : public testing::TestWithParam<DecodeCase> {};

TEST_P(PngDecoderCases, GivesWhatQtsReaderGives) {
  const DecodeCase &row = GetParam();
  const QByteArray bytes = pngBytes(patterned(row.size, row.written));
  const QImage ours = PngDecoder::decode(bytes);
  QImage qts;
  ASSERT_TRUE(qts.loadFromData(bytes, "png"));
  ASSERT_FALSE(ours.isNull());
  EXPECT_EQ(ours.format(), row.decoded);
  EXPECT_EQ(ours.size(), row.size);
  EXPECT_EQ(ours, qts.convertToFormat(row.decoded));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PngDecoderCases,
    testing::Values(DecodeCase{"withAlpha", {64, 40}, QImage::Format_ARGB32, QImage::Format_ARGB32},
                    DecodeCase{"opaque", {64, 40}, QImage::Format_RGB32, QImage::Format_RGB32},
                    DecodeCase{"onePixel", {1, 1}, QImage::Format_ARGB32, QImage::Format_ARGB32},
                    DecodeCase{"oddWidth", {33, 7}, QImage::Format_RGB32, QImage::Format_RGB32},
                    DecodeCase{"palette", {20, 12}, QImage::Format_Indexed8, QImage::Format_ARGB32},
                    DecodeCase{"grey", {20, 12}, QImage::Format_Grayscale8, QImage::Format_RGB32}),
    [](const auto &info) { return std::string(info.param.name); });

// A chunk of a PNG file, with its checksum.
QByteArray pngChunk(const char *type, const QByteArray &data) {
  QByteArray chunk(4, '\0');
  qToBigEndian(quint32(data.size()), chunk.data());
  chunk += QByteArray(type, 4) + data;
  QByteArray crc(4, '\0');
  qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(chunk.constData() + 4), uInt(chunk.size() - 4))),
               crc.data());
  return chunk + crc;
}

TEST(PngDecoder, LeavesWhatItDoesNotReadAsQtWouldToQt) {
  const QByteArray png = pngBytes(patterned({16, 16}, QImage::Format_ARGB32));
  EXPECT_TRUE(PngDecoder::decode(QByteArray()).isNull());
  EXPECT_TRUE(PngDecoder::decode("not a picture at all").isNull());
  EXPECT_TRUE(PngDecoder::decode(png.left(png.size() / 2)).isNull()) << "cut short";
  // A file in linear light (gamma 1.0) would be converted to sRGB here, and
  // Qt's reader keeps its pixels as stored.
  QByteArray gamma(4, '\0');
  qToBigEndian(quint32(100000), gamma.data());
  const qsizetype afterHeader = 8 + 12 + 13;
  const QByteArray linear = png.left(afterHeader) + pngChunk("gAMA", gamma) + png.mid(afterHeader);
  QImage qts;
  ASSERT_TRUE(qts.loadFromData(linear, "png")) << "the file is a good PNG";
  EXPECT_TRUE(PngDecoder::decode(linear).isNull());
}

}  // namespace
