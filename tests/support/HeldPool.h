#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>

namespace testsupport {

// Runs `work` while the one thread Qt's global pool is left is held, for up
// to `holdMs`: true when `work` ended before the hold did, so that nothing in
// it waited for the pool. The raster engine hands a long fill to that pool
// and sleeps until it is done; held, such a fill waits out the hold.
template <typename Work>
bool endsWhileThePoolIsHeld(const Work &work, int holdMs = 10000) {
  QThreadPool &pool = *QThreadPool::globalInstance();
  const int threads = pool.maxThreadCount();
  pool.setMaxThreadCount(1);
  QSemaphore held, release;
  std::atomic<bool> heldToTheEnd{false};
  pool.start([&] {
    held.release();
    heldToTheEnd = !release.tryAcquire(1, holdMs);
  });
  held.acquire();
  work();
  release.release();
  pool.waitForDone();
  pool.setMaxThreadCount(threads);
  return !heldToTheEnd;
}

}  // namespace testsupport
