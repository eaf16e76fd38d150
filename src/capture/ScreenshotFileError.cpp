#include "ScreenshotFileError.h"

#include <QCoreApplication>

Failure ScreenshotFileError::corruptFile(const QString &path) {
  return {Kind::corruptFile,
          QCoreApplication::translate("ScreenshotFileError", "The file \"%1\" could not be read as an image.").arg(path)};
}

Failure ScreenshotFileError::writeUnknown(const QString &path) {
  return {Kind::writeUnknown, QCoreApplication::translate("ScreenshotFileError", "The file \"%1\" could not be written.").arg(path)};
}

Failure ScreenshotFileError::noSuchFile(const QString &path) {
  return {Kind::noSuchFile, QCoreApplication::translate("ScreenshotFileError", "The file \"%1\" does not exist.").arg(path)};
}

Failure ScreenshotFileError::fileSystem(const QString &description) { return {Kind::fileSystem, description}; }

Failure ScreenshotFileError::notRestored(const QString &description, const QString &cause) {
  return {Kind::notRestored, description, cause};
}

Failure ScreenshotFileError::refused(const QString &path, const QString &reason) {
  return {Kind::refused,
          QCoreApplication::translate("ScreenshotFileError", "The file \"%1\" was not opened: %2.").arg(path, reason)};
}
