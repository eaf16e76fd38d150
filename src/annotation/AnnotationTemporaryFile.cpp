#include "AnnotationTemporaryFile.h"

#include "platform/AppPaths.h"
#include "platform/JsonCoding.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace AnnotationTemporaryFile {

Result<QString> create(const QString &prefix, int idLength, const QString &extension) {
  const QString folder = AppPaths::temporaryDirectory();
  if (folder.isEmpty()) return Failure(QStringLiteral("There is no private temporary folder"));
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString name = prefix + JsonCoding::uuidString(QUuid::createUuid()).left(idLength);
    // A taken name is never reused: the exclusive creation picks another one,
    // which is then thrown away in favour of a fresh identifier.
    const Result<QString> path = AppPaths::createExclusiveFile(folder, name, extension);
    if (!path) return Failure(QStringLiteral("No file could be made in %1: %2").arg(folder, path.errorMessage()));
    if (QFileInfo(*path).completeBaseName() == name) return *path;
    QFile::remove(*path);
  }
  return Failure(QStringLiteral("Every name tried in %1 was taken").arg(folder));
}

Result<QString> copy(const QString &source, const QString &prefix, int idLength, const QString &extension) {
  QFile input(source);
  if (!input.open(QIODevice::ReadOnly))
    return Failure(QStringLiteral("%1 cannot be read").arg(source), input.errorString());
  const auto path = create(prefix, idLength, extension);
  if (!path) return path.error();
  QFile output(path.value());
  bool copied = output.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate);
  while (copied && !input.atEnd()) {
    const QByteArray chunk = input.read(1 << 20);
    copied = !chunk.isEmpty() && output.write(chunk) == chunk.size();
  }
  copied = copied && output.flush();
  const QString problem = output.error() != QFileDevice::NoError ? output.errorString() : input.errorString();
  output.close();
  if (!copied) {
    QFile::remove(path.value());
    return Failure(QStringLiteral("%1 could not be copied").arg(source), problem);
  }
  return path;
}

}  // namespace AnnotationTemporaryFile
