#include "MovieRemux.h"

#include "media/MediaBackend.h"

namespace MovieRemux {

Result<void> remux(const QString &source, const QString &destination) {
  const auto backend = mediaBackend();
  if (!backend) return backend.error();
  return (*backend)->remux(source, destination);
}

}  // namespace MovieRemux
