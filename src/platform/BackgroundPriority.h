#pragma once

// Long work no one waits on (the library's text analysis, camera mattes)
// yields to the interface: its thread moves to the batch class at the
// lowest niceness. Unlike the idle class it is never
// starved for good: under a steady load it still moves on. Helper threads a
// library starts from it inherit the same.
// NOTE: QThread priorities do not change ordinary Linux threads (Qt 6.4).
namespace BackgroundPriority {

// Lowers the calling thread, once per thread; meant for threads of a pool
// that does only such work.
void lowerCurrentThread();

}  // namespace BackgroundPriority
