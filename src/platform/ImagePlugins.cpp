#include "ImagePlugins.h"

#include <QImageReader>
#include <QThreadPool>

#include <atomic>

namespace ImagePlugins {

void loadInBackground() {
  static std::atomic<bool> started{false};
  if (started.exchange(true)) return;
  // Asking for the formats loads each plugin to ask it what it reads.
  QThreadPool::globalInstance()->start([] { (void)QImageReader::supportedImageFormats(); });
}

}  // namespace ImagePlugins
