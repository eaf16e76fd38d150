#include "GuiLibraries.h"

#include "platform/BackgroundPriority.h"

#include <QFontDatabase>
#include <QImageReader>
#include <QThreadPool>

#include <atomic>
#include <mutex>

namespace GuiLibraries {

void waitForImagePlugins() {
  static std::once_flag loaded;
  // Asking for the formats loads each plugin to ask it what it reads.
  std::call_once(loaded, [] { BackgroundPriority::runAtNormalPriority([] { (void)QImageReader::supportedImageFormats(); }); });
}

void loadInBackground(QThreadPool &pool) {
  static std::atomic<bool> started{false};
  if (started.exchange(true)) return;
  pool.start([] { waitForImagePlugins(); });
  // The font database reads the configuration and its caches when first asked.
  pool.start([] { (void)QFontDatabase::families(); });
}

}  // namespace GuiLibraries
