#include "MovieProbe.h"

#include "media/MediaBackend.h"

std::optional<MovieProbe> MovieProbe::probe(const QString &path) {
  const auto backend = mediaBackend();
  if (!backend) return std::nullopt;
  return (*backend)->probe(path);
}
