#pragma once

#include <functional>

// Work that runs beside the interface yields to it: background work's thread
// moves to the idle class. Any ordinary thread that wakes takes the processor
// from it at once; in the batch class, at any niceness, it could keep it until
// the next tick (4 ms) whenever the interface thread woke after a burst of work.
// Against a busy ordinary thread it still gets a small share (3 in 1027), so
// a steady load slows it but never stops it. Helper threads a library starts
// from it inherit the same.
// NOTE: QThread priorities do not change ordinary Linux threads (Qt 6.4).
class QThreadPool;

namespace BackgroundPriority {

enum class Work {
  // No one waits on it (the library's text analysis, camera mattes).
  unattended,
  // A window shows it when it comes (thumbnails, the library's list). In the
  // idle class both kinds share alike; their niceness orders them where the
  // kernel refuses the class.
  shown,
  // Someone waits for its end and it keeps its pace beside other programs (a
  // movie's export, the Studio's loading): it stays in the ordinary class, at
  // a niceness that leaves the interface's thread most of a processor they
  // share (a paint of 7 ms had waited 10 ms more for one on two processors).
  awaited,
};

// Lowers the calling thread, once per thread; meant for threads of a pool
// that does only such work. While no lowered thread lives, a call first has
// Qt's global pool start and keep its threads at normal priority, as
// `keepThreadsAtNormalPriority` does; once the last thread that lowered itself
// has ended, the application's event loop lets them end when idle again. So
// a process keeps no thread idle for work it does not do at the time.
void lowerCurrentThread(Work work = Work::unattended);

// Whether the calling thread runs below the process's own priority: a worker
// that lowered itself, a thread such a worker started, or an idle-class one.
bool currentThreadIsLowered();

// A thread starts with the niceness and class of the thread that starts it.
// A lowered worker's large image operation hands parts of it to Qt's global
// pool, which then starts its threads lowered and keeps them; the GUI
// thread's paints hand work to that pool too and wait for it. Called on a
// thread that is not lowered, on an idle pool (the GUI thread, at start),
// this starts all of `pool`'s threads there and keeps them for good. Waits
// while other work holds threads of the pool, and returns once the threads
// wait for work again.
void keepThreadsAtNormalPriority(QThreadPool &pool);

// Asks the kernel for short turns on a processor for the calling thread, the
// interface's, once at start. Linux's EEVDF scheduler (6.6 on) lets a running
// thread finish its turn (3 ms and more) before a woken thread takes the
// processor, whatever their niceness, and the Studio's opening waited for up
// to 8 ms that way; since 6.12 a woken thread that asked for a shorter turn
// takes the processor at once. The
// thread's share of the processors stays the same, and the threads it starts
// get the usual turns. Kernels without the option ignore it.
void giveCurrentThreadShortTurns();

// Runs `work` at normal priority and returns when it is done: on the calling
// thread when that is not lowered, else on a thread that a free thread of
// Qt's global pool (kept at normal priority from the first lowering) starts,
// while the caller waits; with none free, on the caller after all. For work
// that holds a lock the GUI thread takes too, such as loading a library
// under the dynamic loader's: a lowered thread would hold it for as long as
// other work keeps the processors.
void runAtNormalPriority(const std::function<void()> &work);

}  // namespace BackgroundPriority
