#include "FreedHeap.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace FreedHeap {

// glibc: a pad of 0 keeps no slack above the top of the main heap, and the
// free chunks inside every arena are released page by page as well.
bool giveBack() { return ::malloc_trim(0) != 0; }

void limitArenas(int count) { ::mallopt(M_ARENA_MAX, count); }

void giveBackUnusedStack() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void *lowest = nullptr;
  size_t size = 0;
  const int got = pthread_attr_getstack(&attributes, &lowest, &size);
  pthread_attr_destroy(&attributes);
  if (got != 0) return;
  const auto bottom = reinterpret_cast<std::uintptr_t>(lowest);
  // The real frame, not a local's address, which a sanitizer may keep on a
  // stack of its own.
  const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (frame <= bottom || frame >= bottom + size) return;
  const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = (bottom + page - 1) & ~(page - 1);
  if (frame - begin <= kStackKeptBelowCaller) return;
  const std::uintptr_t end = (frame - kStackKeptBelowCaller) & ~(page - 1);
  if (end <= begin) return;
  // The main thread's range runs below the pages it ever touched: that part
  // is not mapped, and the call says so (ENOMEM) once it has done the rest.
  ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace FreedHeap
