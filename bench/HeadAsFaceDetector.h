#pragma once

#include "studio/render/StudioFaceDetector.h"

#include <QImage>
#include <QRectF>

#include <vector>

// Stands in for the landmark model in the benches: the head of a 1280 x 720
// camera picture (scaled to the picture's height) as one face, found at once.
class HeadAsFaceDetector final : public render::StudioFaceDetector {
public:
  std::vector<render::StudioDetectedFace> detect(const QImage &grey) override {
    render::StudioDetectedFace face;
    const double scale = grey.height() / 720.0;
    face.box = QRectF(540 * scale, 132 * scale, 200 * scale, 256 * scale);
    face.pointCount = 68;
    for (int p = 0; p < 68; ++p) {
      face.points[2 * p] = float(face.box.x() + (p % 10) * face.box.width() / 10);
      face.points[2 * p + 1] = float(face.box.y() + (p / 10) * face.box.height() / 7);
    }
    return {face};
  }
};
