#pragma once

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

}  // namespace CapturePng
