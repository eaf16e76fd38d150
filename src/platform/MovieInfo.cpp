#include "MovieInfo.h"

#include "platform/MovieInfoModule.h"
#include "platform/PlatformModule.h"

#include <QFileInfo>

MovieInfo MovieInfo::probe(const QString &path) {
  // A pipe would hold the reader for ever; a device is no movie.
  if (!QFileInfo(path).isFile()) return {};
  // Without the module (logged once as it is looked for) no movie can be read.
  static const auto probeWithModule =
      reinterpret_cast<ProbeMovieInfo>(PlatformModule::resolve(kMovieInfoModuleName, kMovieInfoEntry));
  return probeWithModule ? probeWithModule(path) : MovieInfo{};
}
