#include "CaptureTextPreparation.h"

#include "library/LibraryImageOpsModule.h"

// Without the image module no block is found, so the capture is read as
// showing no text.
namespace CaptureTextPreparation {

std::vector<QRect> textBlocks(const QImage &image) {
  return PlatformModule::callOr(libraryImageOps(), "text block search",
                                [&](const LibraryImageOps &ops) { return ops.textBlocks(image); });
}

}  // namespace CaptureTextPreparation
