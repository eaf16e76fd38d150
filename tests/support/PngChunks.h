#pragma once

// Reads what a PNG file says about how it was compressed.

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <optional>

namespace testsupport {

// The FLEVEL field of the zlib stream in the first IDAT chunk: 0 for zlib
// levels 0 and 1, 1 for levels 2 to 5, 2 for 6, 3 for 7 to 9. Nothing when
// the bytes are no PNG with image data.
inline std::optional<int> pngDeflateLevelClass(const QByteArray &png) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (!png.startsWith(QByteArray(kSignature, 8))) return std::nullopt;
  qsizetype at = 8;
  while (at + 12 <= png.size()) {
    const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
    const QByteArray type = png.mid(at + 4, 4);
    if (type == "IDAT" && length >= 2) return (quint8(png[at + 9]) >> 6) & 3;
    at += 12 + qsizetype(length);
  }
  return std::nullopt;
}

struct PngChunk {
  QByteArray type;
  QByteArray data;
  bool operator==(const PngChunk &) const = default;
};

// The chunks of a PNG file in order; nothing when the bytes are no PNG or a
// chunk runs past the end.
inline std::optional<QList<PngChunk>> pngChunks(const QByteArray &png) {
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (!png.startsWith(QByteArray(kSignature, 8))) return std::nullopt;
  QList<PngChunk> chunks;
  qsizetype at = 8;
  while (at < png.size()) {
    if (at + 12 > png.size()) return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
    if (at + 12 + qsizetype(length) > png.size()) return std::nullopt;
    chunks.append(PngChunk{png.mid(at + 4, 4), png.mid(at + 8, length)});
    at += 12 + qsizetype(length);
  }
  return chunks;
}

}  // namespace testsupport
