#pragma once

#include "platform/Result.h"

#include <QFunctionPointer>

#include <cstddef>
#include <exception>
#include <type_traits>

// Heavy back ends (text recognition, cameras) are built as modules of their
// own and loaded at their first use, so that the application starts without
// their libraries. A module lies in the "glimmora" folder beside the
// program's "bin", or where this build put it (tests run from other folders).
namespace PlatformModule {

// The one module of the OpenCV image operations; each feature reads its own
// table of entries from it.
inline constexpr char kImageOpsModuleName[] = "libglimmora_imageops.so";

// The entry point `entry` of the module file `moduleName`, loaded once and
// kept for the rest of the process; null, with a warning in the log, when it
// cannot be found or loaded. A lowered thread has it loaded at normal
// priority (BackgroundPriority::runAtNormalPriority).
[[nodiscard]] QFunctionPointer resolve(const char *moduleName, const char *entry);

// The table of functions that the module's `entry` (no arguments, returns a
// pointer to the table) gives; null, with a warning in the log, when the
// module cannot be loaded or its table is of another size (a module of
// another build). Tables start with their own size as a std::size_t.
[[nodiscard]] const void *resolveTable(const char *moduleName, const char *entry, std::size_t size);

// Tests: while refused, `table` gives null for the module, as when it is
// missing or one of its libraries cannot be loaded.
void setRefusedForTesting(const char *moduleName, bool refused);
[[nodiscard]] bool isRefused(const char *moduleName);

// The module's table of type `Table`, loaded at the first call from any
// thread and kept; one module per table type.
template <typename Table>
[[nodiscard]] const Table *table(const char *moduleName, const char *entry) {
  static const Table *const loaded = static_cast<const Table *>(resolveTable(moduleName, entry, sizeof(Table)));
  return isRefused(moduleName) ? nullptr : loaded;
}

// "The <what> failed: <the exception's text>", written to the log too.
[[nodiscard]] Failure callFailure(const char *what, const std::exception &exception);
// "The <what> is not available".
[[nodiscard]] Failure missingModule(const char *what);

// `call(*table)`, or why it gave nothing: the table is null (its module could
// not be loaded) or the call threw. The libraries behind a module throw by
// design; their exceptions stop here.
template <typename Table, typename Call, typename Value = std::invoke_result_t<Call, const Table &>>
[[nodiscard]] Result<Value> call(const Table *table, const char *what, Call &&call) {
  if (!table) return missingModule(what);
  try {
    return call(*table);
  } catch (const std::exception &exception) {
    return callFailure(what, exception);
  }
}

// `call(*table)`, or `fallback` when the call gives nothing (see `call`).
template <typename Table, typename Call, typename Value = std::invoke_result_t<Call, const Table &>>
[[nodiscard]] Value callOr(const Table *table, const char *what, Call &&call, Value fallback = Value{}) {
  Result<Value> result = PlatformModule::call(table, what, std::forward<Call>(call));
  return result ? std::move(result).value() : std::move(fallback);
}

}  // namespace PlatformModule
