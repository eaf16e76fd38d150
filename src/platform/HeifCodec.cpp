#include "HeifCodec.h"

#include "platform/HeifCodecModule.h"
#include "platform/PlatformModule.h"

#include <array>
#include <cstring>

namespace HeifCodec {

namespace {

const HeifCodecBackend *heifBackend() {
  return PlatformModule::table<HeifCodecBackend>(kHeifModuleName, kHeifModuleEntry);
}

// The major brands of an ISO media file that are HEIF images (HEVC, AV1 and
// VVC coded, single images and sequences). Read here rather than by the
// codec, so that telling a HEIF file from others loads no codec.
constexpr std::array<const char *, 12> kHeifBrands{"heic", "heix", "hevc", "hevx", "heim", "heis",
                                                   "hevm", "hevs", "msf1", "avif", "avis", "vvic"};

}  // namespace

bool looksLikeHeif(const QByteArray &head) {
  if (head.size() < 12 || std::memcmp(head.constData() + 4, "ftyp", 4) != 0) return false;
  for (const char *brand : kHeifBrands)
    if (std::memcmp(head.constData() + 8, brand, 4) == 0) return true;
  return false;
}

std::optional<QSize> imageSize(const QString &path) {
  return PlatformModule::callOr(heifBackend(), "HEIF size reading",
                                [&](const HeifCodecBackend &codec) { return codec.imageSize(path); });
}

QImage readImage(const QString &path) {
  return PlatformModule::callOr(heifBackend(), "HEIF decoding",
                                [&](const HeifCodecBackend &codec) { return codec.readFile(path); });
}

QImage readImage(const QByteArray &bytes) {
  return PlatformModule::callOr(heifBackend(), "HEIF decoding",
                                [&](const HeifCodecBackend &codec) { return codec.readBytes(bytes); });
}

std::optional<QByteArray> encode(const QImage &image, int quality) {
  return PlatformModule::callOr(heifBackend(), "HEIF encoding",
                                [&](const HeifCodecBackend &codec) { return codec.encode(image, quality); });
}

}  // namespace HeifCodec
