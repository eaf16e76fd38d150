#include "ExportFolderCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

Result<void> checkExportFolderWritable(const QString &folder) {
  const QFileInfo info(folder);
  if (!info.exists() || !info.isDir())
    return Failure(QCoreApplication::translate("ExportFolderCheck", "The folder does not exist."));
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".glimmora-write-check-XXXXXX")));
  if (!probe.open()) return Failure(probe.errorString());
  if (probe.write("G", 1) != 1 || !probe.flush()) return Failure(probe.errorString());
  return Result<void>::success();
}
