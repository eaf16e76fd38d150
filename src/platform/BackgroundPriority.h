#pragma once

// Work that runs beside the interface yields to it: its thread moves to the
// batch class, which never preempts the interface when it wakes, at a
// raised niceness. Unlike the idle class it is never starved for good:
// under a steady load it still moves on. Helper threads a library starts
// from it inherit the same.
// NOTE: QThread priorities do not change ordinary Linux threads (Qt 6.4).
namespace BackgroundPriority {

enum class Work {
  // No one waits on it (the library's text analysis, camera mattes): the
  // lowest niceness.
  unattended,
  // A window shows it when it comes (thumbnails, the library's list): it
  // still yields, by less.
  shown,
};

// Lowers the calling thread, once per thread; meant for threads of a pool
// that does only such work.
void lowerCurrentThread(Work work = Work::unattended);

}  // namespace BackgroundPriority
