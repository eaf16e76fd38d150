#pragma once

#include "platform/Result.h"

#include <QByteArray>

class QImage;
class QIODevice;
class QImageWriter;

// How the capture road encodes PNG files: the tool's captures and every PNG
// the application writes over a capture (trimmed, edited). zlib level 3 was
// measured on full-screen pictures, photo-like and interface-like: about a
// third of the default level's processor time for a file of the same size
// (levels 1 and 2 are faster still but a few percent larger).
namespace CapturePng {

inline constexpr int kZlibLevel = 3;

// Qt's PNG writer takes a compression from 0 to 100 and hands zlib
// value * 9 / 91: the smallest value that gives the level.
inline constexpr int kWriterCompression = (kZlibLevel * 91 + 8) / 9;
static_assert(kWriterCompression * 9 / 91 == kZlibLevel && (kWriterCompression - 1) * 9 / 91 < kZlibLevel);

// Sets the writer to PNG at the capture road's level.
void configure(QImageWriter &writer);

// Whether encode() writes `image` itself: 8-bit RGB32 and ARGB32 pictures
// without text, colour space or offset, which is what screens give. Anything
// else goes through Qt's writer.
[[nodiscard]] bool encodesDirectly(const QImage &image);

// The PNG file of an image that encodesDirectly(): the chunks Qt's writer
// makes for it (header, resolution, data, end) and rows filtered as libpng
// chooses, with the data compressed in bands on several threads; each band
// starts from the window of the one before, so the file is hardly larger.
// A band whose sample compresses no smaller by searching for repeats (photos,
// flat panels) is compressed by runs alone, some four times faster.
// Empty when compression fails or the image is not one it writes.
[[nodiscard]] QByteArray encode(const QImage &image);

// Writes `image` as PNG at the capture road's level: encode() where it
// applies, Qt's writer (configured as above) otherwise.
[[nodiscard]] Result<void> write(QIODevice &device, const QImage &image);

}  // namespace CapturePng
