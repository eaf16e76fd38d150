#include "MovieInfo.h"

#include "platform/MovieInfoModule.h"
#include "platform/PlatformModule.h"

MovieInfo MovieInfo::probe(const QString &path) {
  // Without the module (logged once as it is looked for) no movie can be read.
  static const auto probeWithModule =
      reinterpret_cast<ProbeMovieInfo>(PlatformModule::resolve(kMovieInfoModuleName, kMovieInfoEntry));
  return probeWithModule ? probeWithModule(path) : MovieInfo{};
}
