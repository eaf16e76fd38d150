#pragma once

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

}  // namespace FreedHeap
