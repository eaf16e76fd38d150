// libheif underneath, loaded as a module (HeifCodecModule.h).
#include "platform/HeifCodecModule.h"

#include <QColorSpace>
#include <QFile>

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct ContextFree {
  void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleFree {
  void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct ImageFree {
  void operator()(heif_image *image) const { heif_image_release(image); }
};
struct EncoderFree {
  void operator()(heif_encoder *encoder) const { heif_encoder_release(encoder); }
};
using ContextPtr = std::unique_ptr<heif_context, ContextFree>;
using HandlePtr = std::unique_ptr<heif_image_handle, HandleFree>;
using ImagePtr = std::unique_ptr<heif_image, ImageFree>;
using EncoderPtr = std::unique_ptr<heif_encoder, EncoderFree>;

bool heifFailed(const heif_error &error) { return error.code != heif_error_Ok; }

std::pair<ContextPtr, HandlePtr> primaryOf(ContextPtr context) {
  heif_image_handle *handle = nullptr;
  if (heifFailed(heif_context_get_primary_image_handle(context.get(), &handle))) return {};
  return {std::move(context), HandlePtr(handle)};
}

// The primary image of the file, or nothing.
std::pair<ContextPtr, HandlePtr> openPrimary(const QString &path) {
  ContextPtr context(heif_context_alloc());
  if (!context) return {};
  const QByteArray native = QFile::encodeName(path);
  if (heifFailed(heif_context_read_from_file(context.get(), native.constData(), nullptr))) return {};
  return primaryOf(std::move(context));
}

// The bytes must outlive the context: libheif reads them in place.
std::pair<ContextPtr, HandlePtr> openPrimary(const QByteArray &bytes) {
  ContextPtr context(heif_context_alloc());
  if (!context) return {};
  if (heifFailed(heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr)))
    return {};
  return primaryOf(std::move(context));
}

QColorSpace colorSpaceOf(const heif_image_handle *handle) {
  if (heif_image_handle_get_color_profile_type(handle) == heif_color_profile_type_not_present) return {};
  const size_t size = heif_image_handle_get_raw_color_profile_size(handle);
  if (size == 0) return {};
  QByteArray icc(qsizetype(size), Qt::Uninitialized);
  if (heifFailed(heif_image_handle_get_raw_color_profile(handle, icc.data()))) return {};
  return QColorSpace::fromIccProfile(icc);
}

QImage decodePrimary(heif_image_handle *handle) {
  const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
  heif_image *decoded = nullptr;
  if (heifFailed(heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)))
    return {};
  const ImagePtr image(decoded);
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  int stride = 0;
  const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  if (!pixels || width <= 0 || height <= 0) return {};
  QImage result(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (result.isNull()) return {};
  const size_t rowBytes = size_t(width) * (alpha ? 4 : 3);
  for (int y = 0; y < height; ++y) std::memcpy(result.scanLine(y), pixels + qsizetype(y) * stride, rowBytes);
  result.setColorSpace(colorSpaceOf(handle));
  return result;
}

std::optional<QSize> imageSize(const QString &path) {
  const auto [context, handle] = openPrimary(path);
  if (!handle) return std::nullopt;
  const QSize size(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
  if (size.isEmpty()) return std::nullopt;
  return size;
}

QImage readFile(const QString &path) {
  const auto [context, handle] = openPrimary(path);
  return handle ? decodePrimary(handle.get()) : QImage();
}

QImage readBytes(const QByteArray &bytes) {
  const auto [context, handle] = openPrimary(bytes);
  return handle ? decodePrimary(handle.get()) : QImage();
}

std::optional<QByteArray> encode(const QImage &source, int quality) {
  if (source.isNull()) return std::nullopt;
  const bool alpha = source.hasAlphaChannel();
  const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  heif_image *created = nullptr;
  if (heifFailed(heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &created)))
    return std::nullopt;
  const ImagePtr heifImage(created);
  if (heifFailed(heif_image_add_plane(heifImage.get(), heif_channel_interleaved, image.width(), image.height(), 8)))
    return std::nullopt;
  int stride = 0;
  uint8_t *plane = heif_image_get_plane(heifImage.get(), heif_channel_interleaved, &stride);
  if (!plane) return std::nullopt;
  const size_t rowBytes = size_t(image.width()) * (alpha ? 4 : 3);
  for (int y = 0; y < image.height(); ++y) std::memcpy(plane + qsizetype(y) * stride, image.constScanLine(y), rowBytes);
  if (image.colorSpace().isValid()) {
    const QByteArray icc = image.colorSpace().iccProfile();
    if (!icc.isEmpty()) heif_image_set_raw_color_profile(heifImage.get(), "prof", icc.constData(), size_t(icc.size()));
  }

  const ContextPtr context(heif_context_alloc());
  if (!context) return std::nullopt;
  heif_encoder *rawEncoder = nullptr;
  if (heifFailed(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)))
    return std::nullopt;
  const EncoderPtr encoder(rawEncoder);
  if (heifFailed(heif_encoder_set_lossy_quality(encoder.get(), std::clamp(quality, 0, 100)))) return std::nullopt;
  if (heifFailed(heif_context_encode_image(context.get(), heifImage.get(), encoder.get(), nullptr, nullptr)))
    return std::nullopt;

  QByteArray bytes;
  heif_writer writer{};
  writer.writer_api_version = 1;
  writer.write = [](heif_context *, const void *data, size_t size, void *userdata) -> heif_error {
    static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
  };
  if (heifFailed(heif_context_write(context.get(), &writer, &bytes))) return std::nullopt;
  return bytes;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_heif_codec() {
  static const HeifCodecBackend table{sizeof(HeifCodecBackend), &imageSize, &readFile, &readBytes, &encode};
  return &table;
}
