#pragma once

#include <QtGlobal>

// Converts 8-bit planar YCbCr pictures (4:2:0, 4:2:2 or 4:4:4, the decoded
// pictures of a recording or a camera movie) to opaque 32-bit BGRA
// (QImage::Format_ARGB32_Premultiplied / RGB32 in memory, alpha 255), the
// movie reader's picture conversion. Each pixel takes the chroma sample of its
// own block, as swscale's unscaled conversion does; the integer arithmetic is
// within one level of the exact matrix, and every path (vector or scalar)
// gives the same bytes.
//
// Thread-safety: a converter is a constant table; convert() may run on any thread.
class YuvPictureConverter final {
public:
  enum class Matrix { bt601, bt709, bt2020 };
  enum class Range { limited, full };

  struct Source {
    const uchar *y = nullptr;
    qsizetype yBytesPerLine = 0;
    const uchar *u = nullptr;
    qsizetype uBytesPerLine = 0;
    const uchar *v = nullptr;
    qsizetype vBytesPerLine = 0;
    int width = 0;
    int height = 0;
    // log2 of the chroma subsampling across and down: 1, 1 for 4:2:0; 1, 0 for 4:2:2; 0, 0 for 4:4:4.
    int chromaShiftX = 1;
    int chromaShiftY = 1;
  };
  struct Target {
    uchar *bits = nullptr;
    qsizetype bytesPerLine = 0;
  };

  YuvPictureConverter(Matrix matrix, Range range);

  void convert(const Source &source, const Target &target) const;
  // The same conversion in plain scalar code: the reference the vector code is held to.
  void convertScalar(const Source &source, const Target &target) const;

  // Weights in units of 2^-15 (see the .cpp), applied to Y - lumaOffset and to the chroma less 128.
  struct Weights {
    int luma = 0;
    int lumaOffset = 0;
    int redFromV = 0;
    int greenFromU = 0;
    int greenFromV = 0;
    int blueFromU = 0;
  };

private:
  Weights m_weights;
};
