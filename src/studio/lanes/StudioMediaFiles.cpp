#include "StudioMediaFiles.h"

#include <QDir>

namespace StudioMediaFiles {

bool isBareFileName(const QString &name) {
  if (name.isEmpty() || name == QLatin1String(".")) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0))) return false;
  return !name.contains(QLatin1String(".."));
}

std::optional<QString> resolve(const QString &mediaFolder, const QString &fileName) {
  if (!isBareFileName(fileName)) return std::nullopt;
  return QDir(mediaFolder).filePath(fileName);
}

}  // namespace StudioMediaFiles
