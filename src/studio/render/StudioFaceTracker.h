#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace render {

class StudioFaceDetector;

// One tracked face in normalised image coordinates (0 … 1, origin at the
// bottom-left): its box, its roll in radians (−π/2 … π/2) and five outlines:
// left eye, right eye, left eyebrow, right eyebrow, outer lips (empty when not found).
struct StudioFaceShape {
  QRectF box;
  double angle = 0;
  std::vector<std::vector<QPointF>> regions;

  // A shape `amount` of the way toward `other`.
  [[nodiscard]] StudioFaceShape blended(const StudioFaceShape &other, double amount) const;
  bool operator==(const StudioFaceShape &) const = default;
};

// Finds up to three faces in successive camera frames and smooths them: each
// new face moves 60 % of the way from the nearest face of the frame before;
// faces are held for 0.4 s when detection drops out; a step back or a gap of
// more than 0.25 s starts afresh.
// Thread-safety: one caller at a time.
class StudioFaceTracker {
public:
  // `detector` may be null: no faces are ever found.
  explicit StudioFaceTracker(std::unique_ptr<StudioFaceDetector> detector);
  ~StudioFaceTracker();

  [[nodiscard]] std::vector<StudioFaceShape> faces(const QImage &image, double time);
  // The smoothing step alone, on detections made elsewhere.
  [[nodiscard]] std::vector<StudioFaceShape> track(const std::vector<StudioFaceShape> &detections, double time);
  // Raw detection of one frame.
  [[nodiscard]] std::vector<StudioFaceShape> detect(const QImage &image);

  // The roll of a face from its eye outlines, for an image of `aspect` (width ÷ height).
  [[nodiscard]] static double rollAngle(const std::vector<QPointF> &leftEye, const std::vector<QPointF> &rightEye,
                                        double aspect);

private:
  std::unique_ptr<StudioFaceDetector> m_detector;
  std::vector<StudioFaceShape> m_faces;
  std::optional<double> m_lastTime;
  std::optional<double> m_lastDetection;
};

}  // namespace render
