#include "GuiLibraries.h"

#include <QFontDatabase>
#include <QImageReader>
#include <QThreadPool>

#include <atomic>

namespace GuiLibraries {

void loadInBackground() {
  static std::atomic<bool> started{false};
  if (started.exchange(true)) return;
  // Asking for the formats loads each plugin to ask it what it reads.
  QThreadPool::globalInstance()->start([] { (void)QImageReader::supportedImageFormats(); });
  // The font database reads the configuration and its caches when first asked.
  QThreadPool::globalInstance()->start([] { (void)QFontDatabase::families(); });
}

}  // namespace GuiLibraries
