#pragma once

#include <QImage>
#include <QString>

// One picture of a movie, for tiles and thumbnails.
// Thread-safety: reentrant; each call opens the movie on its own.
namespace MovieStill {

// The picture shown at `seconds` (the last one for a time past the end, the
// first one when the time cannot be reached), upright and scaled down so that
// neither side exceeds `maxPixelSize`. A null image when the file holds no
// readable picture.
[[nodiscard]] QImage frame(const QString &path, double seconds, int maxPixelSize);

}  // namespace MovieStill
