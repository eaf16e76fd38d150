#pragma once

#include <QFunctionPointer>

// Heavy back ends (text recognition, cameras) are built as modules of their
// own and loaded at their first use, so that the application starts without
// their libraries. A module lies in the "glimmora" folder beside the
// program's "bin", or where this build put it (tests run from other folders).
namespace PlatformModule {

// The entry point `entry` of the module file `moduleName`, loaded once and
// kept for the rest of the process; null, with a warning in the log, when it
// cannot be found or loaded.
[[nodiscard]] QFunctionPointer resolve(const char *moduleName, const char *entry);

}  // namespace PlatformModule
