#pragma once

#include <string>

namespace testsupport {

// Keys and pointer buttons the X server holds down. A test that leaves one
// held (a key whose release went to a window that had closed) breaks every
// test after it on that server, so the test main names and releases them.
// Empty without an X server.
std::string releaseHeldInput();

}  // namespace testsupport
