#pragma once

// The process's table of open file descriptors. The kernel doubles it when a
// file needs a higher number than it holds; once the process has more than
// one thread, each growth waits for an RCU grace period (10-25 ms seen here)
// on the thread that opens the file, often the GUI thread. Grown while only
// one thread runs, it never waits.
namespace DescriptorTable {

// Grows the table to hold at least `count` descriptors, or as many as the
// limit on open files allows; leaves nothing open. False when it could not.
bool reserve(int count);

}  // namespace DescriptorTable
