#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <optional>

// libheif and its codecs (HEVC, AV1: a dozen libraries) come in with the
// first HEIF image read or written, from a module of their own, rather than
// at start. The functions do what those of HeifCodec document.
struct HeifCodecBackend {
  std::size_t size = sizeof(HeifCodecBackend);
  std::optional<QSize> (*imageSize)(const QString &path);
  QImage (*readFile)(const QString &path);
  QImage (*readBytes)(const QByteArray &bytes);
  std::optional<QByteArray> (*encode)(const QImage &image, int quality);
};

inline constexpr char kHeifModuleName[] = "libglimmora_heif.so";
inline constexpr char kHeifModuleEntry[] = "glimmora_heif_codec";
