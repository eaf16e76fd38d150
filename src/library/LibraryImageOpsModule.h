#pragma once

#include "platform/PlatformModule.h"

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <cstddef>
#include <optional>
#include <vector>

// The library's OpenCV work (feature prints and getting captures ready for
// the text recogniser) lives in the image module (src/imageops), loaded at the first
// capture analysed, so that OpenCV and the numeric libraries it brings are
// not loaded at start. The functions do what CaptureFeaturePrint::make and
// CaptureTextPreparation::textBlocks document.
struct LibraryImageOps {
  std::size_t size = sizeof(LibraryImageOps);
  std::optional<QByteArray> (*featurePrint)(const QImage &image);
  std::vector<QRect> (*textBlocks)(const QImage &image);
};

inline constexpr char kLibraryImageOpsEntry[] = "glimmora_library_image_ops";

// Null when the module cannot be loaded (logged once).
[[nodiscard]] inline const LibraryImageOps *libraryImageOps() {
  return PlatformModule::table<LibraryImageOps>(PlatformModule::kImageOpsModuleName, kLibraryImageOpsEntry);
}
