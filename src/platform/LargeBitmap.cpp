#include "LargeBitmap.h"

#include <sys/mman.h>

#include <cstdlib>
#include <limits>

namespace LargeBitmap {

namespace {

constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;
// Below two huge pages the faults saved do not pay for the rounding.
constexpr std::size_t kSmallestLargeBitmapBytes = 2 * kHugePageBytes;

void releaseLargeBitmap(void *memory) { std::free(memory); }

}  // namespace

QImage create(const QSize &size, QImage::Format format) {
  if (size.isEmpty() || QImage::toPixelFormat(format).bitsPerPixel() != 32) return QImage(size, format);
  const std::size_t bytesPerLine = std::size_t(size.width()) * 4;
  if (bytesPerLine > std::size_t(std::numeric_limits<qsizetype>::max()) / std::size_t(size.height()))
    return {};
  const std::size_t bytes = bytesPerLine * std::size_t(size.height());
  if (bytes < kSmallestLargeBitmapBytes || bytesPerLine > std::size_t(std::numeric_limits<int>::max()))
    return QImage(size, format);
  const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  void *memory = std::aligned_alloc(kHugePageBytes, rounded);
  if (!memory) return {};
  madvise(memory, rounded, MADV_HUGEPAGE);  // advice only: plain pages when refused
  return QImage(static_cast<uchar *>(memory), size.width(), size.height(), qsizetype(bytesPerLine), format,
                releaseLargeBitmap, memory);
}

}  // namespace LargeBitmap
