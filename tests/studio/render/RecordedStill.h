#pragma once

#include "media/MovieStill.h"
#include "support/RecordedMovie.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace renderfixtures {

// A picture from the middle of a second our recorder recorded at `size`
// (its writer keeps even sides), cut to `cut`: a screen or camera picture of
// odd sides, premultiplied as the renderers take it.
inline QImage recordedStill(const QString &name, QSize size, const QRect &cut) {
  recordedmovie::Recipe recipe;
  recipe.size = size;
  recipe.seconds = 1;
  const auto &recorded = recordedmovie::shared(name, recipe);
  return MovieStill::frame(recorded.path, 0.5, 4096).copy(cut).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace renderfixtures
