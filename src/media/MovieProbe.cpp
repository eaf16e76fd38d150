#include "MovieProbe.h"

#include "media/MediaBackend.h"

#include <QFileInfo>

std::optional<MovieProbe> MovieProbe::probe(const QString &path) {
  // A pipe would hold the reader for ever; a device is no movie.
  if (!QFileInfo(path).isFile()) return std::nullopt;
  const auto backend = mediaBackend();
  if (!backend) return std::nullopt;
  return (*backend)->probe(path);
}
