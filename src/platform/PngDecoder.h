#pragma once

#include <QImage>

class QByteArray;

// Reads the program's own PNG pictures without Qt's image reader: the reader
// loads every image plugin of the system (and their libraries) at its first
// use, which a process that only shows its own pictures need not pay for.
namespace PngDecoder {

// The picture of a PNG file's bytes as Qt's reader gives it for 8-bit colour
// files: ARGB32 (straight alpha) when the file has alpha, else RGB32. Null
// when the bytes are no PNG, or the file says how its colours are to be taken
// (gamma, primaries, a profile), which is left to Qt's reader.
[[nodiscard]] QImage decode(const QByteArray &bytes);

}  // namespace PngDecoder
