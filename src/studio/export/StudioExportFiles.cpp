#include "StudioExportFiles.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QUuid>

namespace StudioExportFiles {

QString temporaryFolder() {
  const QString base = AppPaths::temporaryDirectory();
  if (base.isEmpty()) return {};
  return base + QStringLiteral("/StudioExports");
}

QUrl temporaryOutputURL(const QString &extension) {
  const QString folder = temporaryFolder();
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + extension;
  return QUrl::fromLocalFile(folder + QLatin1Char('/') + name);
}

}  // namespace StudioExportFiles
