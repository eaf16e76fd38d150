#include "ScreenshotFileError.h"

#include <QCoreApplication>

ScreenshotFileError ScreenshotFileError::corruptFile(const QString &path) {
  return {Kind::corruptFile,
          QCoreApplication::translate("ScreenshotFileError", "The file \"%1\" could not be read as an image.").arg(path), {}};
}

ScreenshotFileError ScreenshotFileError::writeUnknown(const QString &path) {
  return {Kind::writeUnknown, QCoreApplication::translate("ScreenshotFileError", "The file \"%1\" could not be written.").arg(path),
          {}};
}

ScreenshotFileError ScreenshotFileError::noSuchFile(const QString &path) {
  return {Kind::noSuchFile, QCoreApplication::translate("ScreenshotFileError", "The file \"%1\" does not exist.").arg(path), {}};
}

ScreenshotFileError ScreenshotFileError::fileSystem(const QString &description) {
  return {Kind::fileSystem, description, {}};
}
