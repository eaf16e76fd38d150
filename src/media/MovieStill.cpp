#include "MovieStill.h"

#include "media/MovieReader.h"

#include <algorithm>
#include <cmath>

namespace MovieStill {

QImage frame(const QString &path, double seconds, int maxPixelSize) {
  MovieReader::Options options;
  options.streams = MovieReader::Streams::video;
  options.maxPictureSide = std::max(1, maxPixelSize);
  auto opened = MovieReader::open(path, options);
  if (!opened) return {};
  MovieReader &reader = *opened.value();
  const double wanted = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
  std::optional<MovieVideoFrame> picture;
  if (wanted > 0 && reader.seek(MovieMicros(qint64(wanted * 1e6)))) picture = reader.nextVideoFrame();
  // A time past the end, or a seek the file refuses: the first picture.
  if (!picture && wanted > 0 && reader.seek(MovieMicros(0))) picture = reader.nextVideoFrame();
  if (!picture && wanted == 0) picture = reader.nextVideoFrame();
  if (!picture || picture->image.isNull()) return {};
  const int side = std::max(1, maxPixelSize);
  // A copy of its own: the decoded picture goes back to the reader's pool.
  if (picture->image.width() <= side && picture->image.height() <= side) return picture->image.copy();
  return picture->image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace MovieStill
