#pragma once

#include "platform/MovieInfo.h"

// MovieInfo reads containers with FFmpeg, whose libraries come in from a
// module of their own at the first probe rather than at start.
using ProbeMovieInfo = MovieInfo (*)(const QString &path);
inline constexpr char kMovieInfoEntry[] = "glimmora_probe_movie_info";
inline constexpr char kMovieInfoModuleName[] = "libglimmora_movieinfo.so";
