#pragma once

#include <cstddef>

// The C library's allocator keeps the pages of freed chunks: it gives memory
// back by itself only from the top of its main heap, so a chunk freed below
// one still in use stays resident, in the main heap and in every thread's
// arena alike. A launch that drew a lot once (the mascot's first balloon, a
// window's first layout) keeps megabytes that nothing uses. Giving them back
// costs the allocations that later reuse them a page fault per page.
namespace FreedHeap {

// Hands the whole pages of every free chunk of every arena back to the
// system; the chunks stay free for later allocations. True when any page
// went back. Any thread; it takes each arena's lock in turn.
bool giveBack();

// Each new thread that allocates takes a heap that no live thread uses, or
// makes one (up to eight per processor); a heap lasts for the process's life,
// with the pages of whatever was made in it that outlives its thread: a
// launch's short-lived workers leave a dozen, 20 to 60 kB resident each. Caps
// their number at `count`; a thread beyond it shares one. Before the second
// thread starts.
void limitArenas(int count);

// What the calling thread's stack keeps below its caller's frame: what the
// calls this makes use lies within it.
inline constexpr std::size_t kStackKeptBelowCaller = 16 * 1024;

// A deep call once (a first layout, a font's first load) leaves the pages it
// touched resident for the thread's life. Hands back the calling thread's
// stack pages more than kStackKeptBelowCaller below the caller; they come
// back zeroed when a call reaches them again.
void giveBackUnusedStack();

}  // namespace FreedHeap
