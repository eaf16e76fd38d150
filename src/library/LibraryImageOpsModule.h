#pragma once

#include "platform/PlatformModule.h"

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <cstddef>
#include <optional>
#include <vector>

namespace CaptureTextPreparation {
struct Prepared;
struct Atlas;
}  // namespace CaptureTextPreparation

// The library's OpenCV work (feature prints and getting captures ready for
// the text recogniser) lives in a module of its own, loaded at the first
// capture analysed, so that OpenCV and the numeric libraries it brings are
// not loaded at start. The functions do what CaptureFeaturePrint::make and
// the functions of CaptureTextPreparation document.
struct LibraryImageOps {
  std::size_t size = sizeof(LibraryImageOps);
  std::optional<QByteArray> (*featurePrint)(const QImage &image);
  CaptureTextPreparation::Prepared (*prepare)(const QImage &image);
  double (*measureTextHeight)(const QImage &grayscale);
  std::vector<QRect> (*lineBoxes)(const CaptureTextPreparation::Prepared &prepared);
  std::vector<CaptureTextPreparation::Atlas> (*atlases)(const CaptureTextPreparation::Prepared &prepared,
                                                       double recognizerScale);
};

inline constexpr char kLibraryImageOpsModuleName[] = "libglimmora_library_imageops.so";
inline constexpr char kLibraryImageOpsEntry[] = "glimmora_library_image_ops";

// Null when the module cannot be loaded (logged once).
[[nodiscard]] inline const LibraryImageOps *libraryImageOps() {
  return PlatformModule::table<LibraryImageOps>(kLibraryImageOpsModuleName, kLibraryImageOpsEntry);
}
