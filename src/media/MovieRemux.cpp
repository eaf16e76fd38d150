#include "MovieRemux.h"

#include "media/MediaBackend.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace MovieRemux {

Result<void> remux(const QString &source, const QString &destination) {
  const auto backend = mediaBackend();
  if (!backend) return backend.error();
  // Written to a hidden file beside the final name, then put in its place.
  const QFileInfo target(destination);
  const QString written = target.absoluteDir().filePath(
      QStringLiteral(".%1-%2.part").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(8)));
  if (const Result<void> remuxed = (*backend)->remux(source, destination, written); !remuxed) return remuxed;
  if (!AtomicFile::commit(written, destination))
    return Result<void>::failure(QStringLiteral("Cannot write %1").arg(destination));
  return Result<void>::success();
}

}  // namespace MovieRemux
