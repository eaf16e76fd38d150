#include "PngDecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>
#include <QtGlobal>

#include <png.h>

namespace PngDecoder {

namespace {

// Whether the chunks before the picture's data say how its colours are to be
// taken (gamma, primaries, a profile): libpng would convert the pixels to
// sRGB, where Qt's reader keeps them and notes the colour space.
bool describesItsColours(const QByteArray &bytes) {
  qsizetype at = 8;
  while (at + 8 <= bytes.size()) {
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
    const QByteArrayView type(bytes.constData() + at + 4, 4);
    if (type == "IDAT") return false;
    if (type == "gAMA" || type == "cHRM" || type == "iCCP" || type == "sRGB") return true;
    if (length > quint32(bytes.size())) return false;
    at += 12 + qsizetype(length);
  }
  return false;
}

}  // namespace

QImage decode(const QByteArray &bytes) {
  if (describesItsColours(bytes)) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.constData(), size_t(bytes.size()))) return {};
  if (image.flags & PNG_IMAGE_FLAG_COLORSPACE_NOT_sRGB || image.width == 0 || image.height == 0 ||
      image.width > 32768 || image.height > 32768) {
    png_image_free(&image);
    return {};
  }
  const bool alpha = image.format & PNG_FORMAT_FLAG_ALPHA;
  // Qt's 32-bit pixels are 0xAARRGGBB words; without alpha in the file every
  // alpha byte is 255, as RGB32 wants.
  image.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage picture(int(image.width), int(image.height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (picture.isNull()) {
    png_image_free(&image);
    return {};
  }
  if (!png_image_finish_read(&image, nullptr, picture.bits(), png_int_32(picture.bytesPerLine()), nullptr)) {
    png_image_free(&image);
    return {};
  }
  return picture;
}

}  // namespace PngDecoder
