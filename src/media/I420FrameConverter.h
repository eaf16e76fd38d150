#pragma once

#include <QtGlobal>

#include <memory>

// Converts 32-bit BGRA pictures (QImage::Format_RGB32 / ARGB32 in memory; the
// alpha byte is ignored) to 8-bit 4:2:0 planes: full-range RGB to
// limited-range BT.709 YCbCr, the movie writer's picture conversion. Chroma is
// the mean of each 2 x 2 block; an odd last column or row counts its pixels
// twice. Every path (vector or scalar, one band or several) gives the same bytes.
//
// Thread-safety: convert() from one thread at a time. A large picture is split
// into bands of rows that run on the converter's own threads, started at the
// first picture that needs them and stopped by the destructor.
class I420FrameConverter final {
public:
  struct Source {
    const uchar *bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
  };
  // Chroma planes are (width + 1) / 2 by (height + 1) / 2.
  struct Planes {
    uchar *y = nullptr;
    qsizetype yBytesPerLine = 0;
    uchar *u = nullptr;
    qsizetype uBytesPerLine = 0;
    uchar *v = nullptr;
    qsizetype vBytesPerLine = 0;
  };

  // `maximumBands`: how many bands, at most, one picture is split into.
  explicit I420FrameConverter(int maximumBands);
  ~I420FrameConverter();
  I420FrameConverter(const I420FrameConverter &) = delete;
  I420FrameConverter &operator=(const I420FrameConverter &) = delete;

  void convert(const Source &source, const Planes &planes);
  // The same conversion in plain scalar code on the calling thread: the
  // reference that the vector code is held to.
  static void convertScalar(const Source &source, const Planes &planes);
  // The number of bands convert() splits a picture of this many pixels into.
  [[nodiscard]] int bandsFor(qint64 pixels) const;

private:
  struct Private;
  std::unique_ptr<Private> d;
};
