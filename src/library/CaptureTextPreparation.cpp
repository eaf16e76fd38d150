#include "CaptureTextPreparation.h"

#include "library/LibraryImageOpsModule.h"

// Without the image module nothing is prepared: a null image, no text
// height, no lines and no atlases, so the capture is read as showing no text.
namespace CaptureTextPreparation {

Prepared prepare(const QImage &image) {
  return PlatformModule::callOr(libraryImageOps(), "text preparation",
                                [&](const LibraryImageOps &ops) { return ops.prepare(image); });
}

double measureTextHeight(const QImage &grayscale) {
  return PlatformModule::callOr(libraryImageOps(), "text height measurement",
                                [&](const LibraryImageOps &ops) { return ops.measureTextHeight(grayscale); });
}

std::vector<QRect> lineBoxes(const Prepared &prepared) {
  return PlatformModule::callOr(libraryImageOps(), "text line search",
                                [&](const LibraryImageOps &ops) { return ops.lineBoxes(prepared); });
}

std::vector<Atlas> atlases(const Prepared &prepared, double recognizerScale) {
  return PlatformModule::callOr(libraryImageOps(), "text atlas layout",
                                [&](const LibraryImageOps &ops) { return ops.atlases(prepared, recognizerScale); });
}

}  // namespace CaptureTextPreparation
