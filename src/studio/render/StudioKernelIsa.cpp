#include "StudioKernelIsa.h"

#include <atomic>

namespace render {

namespace {

bool processorHasAvx2() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

std::atomic<bool> turnedOff{false};

}  // namespace

bool kernelsUseAvx2() { return processorHasAvx2() && !turnedOff.load(std::memory_order_relaxed); }

void setKernelsUseAvx2(bool use) { turnedOff.store(!use, std::memory_order_relaxed); }

}  // namespace render
