#pragma once

#include <memory>

class QThreadPool;

namespace render {

// The threads the render kernels split their rows over. A pool of their own:
// on Qt's global pool a kernel waiting for its bands would queue behind, and
// hold up, the raster paint engine's own fills. Sized to the cores; a thread
// idle for kExpiryMilliseconds ends, so a pool costs nothing between frames
// of a paused preview.
// Thread-safety: threads() may be used from any thread; the pool outlives the work given to it.
class StudioKernelPool {
public:
  static constexpr int kExpiryMilliseconds = 5000;

  StudioKernelPool();
  ~StudioKernelPool();
  StudioKernelPool(const StudioKernelPool &) = delete;
  StudioKernelPool &operator=(const StudioKernelPool &) = delete;

  [[nodiscard]] QThreadPool &threads() const { return *m_threads; }

private:
  std::unique_ptr<QThreadPool> m_threads;
};

}  // namespace render
