#pragma once

#include "library/CaptureLibraryAnalyzer.h"

#include <QImageReader>

#include <algorithm>

namespace librarytest {

// What a library test reads pictures with: image files as they are, no movie
// frames, no text. Tests replace the members they exercise.
inline CaptureLibraryAnalyzer::Services pictures() {
  CaptureLibraryAnalyzer::Services services;
  services.loadImage = [](const QString &path, int maxPixelSize) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > maxPixelSize)
      reader.setScaledSize(size.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio));
    return reader.read();
  };
  services.movieFrame = [](const QString &, double, int) { return QImage(); };
  services.recognizeLines = [](const QImage &, const std::vector<QRect> &, const std::function<bool()> &) {
    return std::vector<CaptureTextLine>{};
  };
  return services;
}

}  // namespace librarytest
