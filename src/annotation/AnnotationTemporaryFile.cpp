#include "AnnotationTemporaryFile.h"

#include "platform/AppPaths.h"
#include "platform/JsonCoding.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace AnnotationTemporaryFile {

std::optional<QString> create(const QString &prefix, int idLength, const QString &extension) {
  const QString folder = AppPaths::temporaryDirectory();
  if (folder.isEmpty()) return std::nullopt;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString name = prefix + JsonCoding::uuidString(QUuid::createUuid()).left(idLength);
    // A taken name is never reused: the exclusive creation picks another one,
    // which is then thrown away in favour of a fresh identifier.
    const auto path = AppPaths::createExclusiveFile(folder, name, extension);
    if (!path) return std::nullopt;
    if (QFileInfo(*path).completeBaseName() == name) return path;
    QFile::remove(*path);
  }
  return std::nullopt;
}

std::optional<QString> copy(const QString &source, const QString &prefix, int idLength, const QString &extension) {
  QFile input(source);
  if (!input.open(QIODevice::ReadOnly)) return std::nullopt;
  const auto path = create(prefix, idLength, extension);
  if (!path) return std::nullopt;
  QFile output(*path);
  bool copied = output.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate);
  while (copied && !input.atEnd()) {
    const QByteArray chunk = input.read(1 << 20);
    copied = !chunk.isEmpty() && output.write(chunk) == chunk.size();
  }
  copied = copied && output.flush();
  output.close();
  if (!copied) {
    QFile::remove(*path);
    return std::nullopt;
  }
  return path;
}

}  // namespace AnnotationTemporaryFile
