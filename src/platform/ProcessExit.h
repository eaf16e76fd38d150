#pragma once

// The end of a process whose own objects are all gone.
namespace ProcessExit {

// Flushes the standard streams and ends the process with `status`, without
// the libraries' exit-time teardown. Qt 6.4's sound output disconnects from
// the sound server in an exit handler without holding its main loop's lock;
// the loop's thread then races it and the process aborts (about one quit in
// 170 under load, once the sound output had been used).
[[noreturn]] void withoutLibraryTeardown(int status);

}  // namespace ProcessExit
