#pragma once

#include "platform/Result.h"

#include <QString>

// Why a file operation on a capture failed: a Failure whose kind is one of
// these, whose message callers may show, and whose cause is the failure
// beneath it when there is one (for `notRestored`: the failure that started
// the rollback).
namespace ScreenshotFileError {

enum class Kind {
  none,
  corruptFile,     // the source is not a readable image
  writeUnknown,    // the destination could not be made, or its name asks for no supported type
  noSuchFile,      // a file the operation needs does not exist
  fileSystem,      // the file system refused (the message says why)
  notRestored,     // a failed save whose rollback was incomplete; recovery files were kept
  refused,         // the source is no regular file, or larger than any image: it was not read
};

[[nodiscard]] Failure corruptFile(const QString &path);
[[nodiscard]] Failure writeUnknown(const QString &path);
[[nodiscard]] Failure noSuchFile(const QString &path);
[[nodiscard]] Failure fileSystem(const QString &description);
[[nodiscard]] Failure notRestored(const QString &description, const QString &cause);
[[nodiscard]] Failure refused(const QString &path, const QString &reason);

[[nodiscard]] inline Kind kindOf(const Failure &failure) { return failure.kind<Kind>().value_or(Kind::none); }

}  // namespace ScreenshotFileError
