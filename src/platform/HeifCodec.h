#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// HEIC/HEIF images (libheif underneath), which Qt's image plugins do not read here.
// Thread-safety: every function may run on any thread.
namespace HeifCodec {

// True when the first bytes of a file (at least 12) start a HEIF container.
[[nodiscard]] bool looksLikeHeif(const QByteArray &head);

// The primary image's size with the container's rotation and mirroring applied.
[[nodiscard]] std::optional<QSize> imageSize(const QString &path);
// The primary image, upright; null when it cannot be decoded.
[[nodiscard]] QImage readImage(const QString &path);
// The same from the file's bytes.
[[nodiscard]] QImage readImage(const QByteArray &bytes);
// HEVC-coded HEIC bytes of the image; quality 0 ... 100. Nothing when encoding fails.
[[nodiscard]] std::optional<QByteArray> encode(const QImage &image, int quality);

}  // namespace HeifCodec
