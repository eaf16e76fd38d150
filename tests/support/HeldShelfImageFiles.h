#pragma once

// The shelf's real image files, whose export-folder saves wait, once the test
// holds them, until it releases them one by one; each held save notes the
// thread it ran on.
#include "shelf/widgets/CaptureShelfImageFiles.h"

#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace testsupport {

class HeldShelfImageFiles final : public CaptureShelfImageFiles {
public:
  using CaptureShelfImageFiles::CaptureShelfImageFiles;

  Result<QUrl> saveImageToDefaultLocation(const QUrl &source) const override {
    if (holding.load()) {
      ranOn = QThread::currentThread();
      ++started;
      release.acquire();
    }
    return CaptureShelfImageFiles::saveImageToDefaultLocation(source);
  }

  std::atomic<bool> holding = false;
  // The saves run on the shelf's pool while the test reads these.
  mutable std::atomic<QThread *> ranOn = nullptr;
  mutable std::atomic<int> started = 0;
  mutable QSemaphore release;
};

}  // namespace testsupport
