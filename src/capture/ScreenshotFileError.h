#pragma once

#include <QString>

#include <utility>
#include <variant>

// Why a file operation on a capture failed. Callers word the message they show.
struct ScreenshotFileError {
  enum class Kind {
    corruptFile,     // the source is not a readable image
    writeUnknown,    // the destination could not be made, or its name asks for no supported type
    noSuchFile,      // a file the operation needs does not exist
    fileSystem,      // the file system refused (the description says why)
    notRestored,     // a failed save whose rollback was incomplete; recovery files were kept
  };

  Kind kind = Kind::fileSystem;
  QString description;
  // The failure beneath this one, when there is one (for `notRestored`: the
  // failure that started the rollback).
  QString underlyingDescription;

  [[nodiscard]] static ScreenshotFileError corruptFile(const QString &path);
  [[nodiscard]] static ScreenshotFileError writeUnknown(const QString &path);
  [[nodiscard]] static ScreenshotFileError noSuchFile(const QString &path);
  [[nodiscard]] static ScreenshotFileError fileSystem(const QString &description);

  bool operator==(const ScreenshotFileError &) const = default;
};

// A value or the error that prevented it.
template <typename T>
class [[nodiscard]] ScreenshotFileResult {
public:
  ScreenshotFileResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
  ScreenshotFileResult(ScreenshotFileError error) : m_state(std::in_place_index<1>, std::move(error)) {}

  [[nodiscard]] bool ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return ok(); }
  [[nodiscard]] const T &value() const { return std::get<0>(m_state); }
  [[nodiscard]] const ScreenshotFileError &error() const { return std::get<1>(m_state); }

private:
  std::variant<T, ScreenshotFileError> m_state;
};

struct ScreenshotFileSuccess {};
// The outcome of an operation that yields nothing but may fail.
using ScreenshotFileStatus = ScreenshotFileResult<ScreenshotFileSuccess>;

inline ScreenshotFileStatus screenshotFileSuccess() { return ScreenshotFileSuccess{}; }
