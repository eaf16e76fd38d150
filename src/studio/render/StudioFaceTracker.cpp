#include "StudioFaceTracker.h"

#include "studio/render/StudioFaceDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {

namespace {

constexpr double kDetectionRows = 360;
constexpr std::size_t kTrackedFaces = 3;
// The landmark ranges of the five outlines, in the 68-point model's order.
constexpr std::pair<int, int> kRegions[] = {{36, 42}, {42, 48}, {17, 22}, {22, 27}, {48, 60}};

QPointF lerp(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

QPointF meanOf(const std::vector<QPointF> &points) {
  QPointF sum;
  for (const QPointF &point : points) sum += point;
  return sum / double(points.size());
}

}  // namespace

StudioFaceShape StudioFaceShape::blended(const StudioFaceShape &other, double amount) const {
  StudioFaceShape result;
  result.box = QRectF(lerp(box.topLeft(), other.box.topLeft(), amount),
                      QSizeF(box.width() + (other.box.width() - box.width()) * amount,
                             box.height() + (other.box.height() - box.height()) * amount));
  result.angle = angle + (other.angle - angle) * amount;
  const std::size_t paired = std::min(regions.size(), other.regions.size());
  for (std::size_t i = 0; i < paired; ++i) {
    if (regions[i].size() != other.regions[i].size()) {
      result.regions.push_back(other.regions[i]);
      continue;
    }
    std::vector<QPointF> points;
    for (std::size_t k = 0; k < regions[i].size(); ++k) points.push_back(lerp(regions[i][k], other.regions[i][k], amount));
    result.regions.push_back(std::move(points));
  }
  if (result.regions.size() < other.regions.size()) result.regions = other.regions;
  return result;
}

StudioFaceTracker::StudioFaceTracker(std::unique_ptr<StudioFaceDetector> detector) : m_detector(std::move(detector)) {}

StudioFaceTracker::~StudioFaceTracker() = default;

double StudioFaceTracker::rollAngle(const std::vector<QPointF> &leftEye, const std::vector<QPointF> &rightEye,
                                    double aspect) {
  if (leftEye.empty() || rightEye.empty()) return 0;
  const QPointF left = meanOf(leftEye);
  const QPointF right = meanOf(rightEye);
  double angle = std::atan2(right.y() - left.y(), (right.x() - left.x()) * aspect);
  if (angle > std::numbers::pi / 2) angle -= std::numbers::pi;
  if (angle < -std::numbers::pi / 2) angle += std::numbers::pi;
  return angle;
}

std::vector<StudioFaceShape> StudioFaceTracker::detect(const QImage &image) {
  if (!m_detector || image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
  const double scale = std::min(kDetectionRows / image.height(), 1.0);
  QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  if (scale < 1)
    grey = grey.scaled(std::max(1, int(std::lround(image.width() * scale))), std::max(1, int(std::lround(image.height() * scale))),
                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  std::vector<StudioDetectedFace> found = m_detector->detect(grey);
  std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
    return a.box.width() * a.box.height() > b.box.width() * b.box.height();
  });
  if (found.size() > kTrackedFaces) found.resize(kTrackedFaces);
  const double w = grey.width();
  const double h = grey.height();
  // Pixels (y down) to normalised coordinates (y up).
  const auto normalised = [w, h](double x, double y) { return QPointF(x / w, 1 - y / h); };
  std::vector<StudioFaceShape> shapes;
  for (const StudioDetectedFace &face : found) {
    if (face.pointCount < 60) continue;
    StudioFaceShape shape;
    shape.box = QRectF(face.box.x() / w, 1 - face.box.bottom() / h, face.box.width() / w, face.box.height() / h);
    for (const auto &[from, to] : kRegions) {
      std::vector<QPointF> points;
      for (int i = from; i < to; ++i) points.push_back(normalised(face.points[2 * i], face.points[2 * i + 1]));
      shape.regions.push_back(std::move(points));
    }
    shape.angle = rollAngle(shape.regions[0], shape.regions[1], w / h);
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

std::vector<StudioFaceShape> StudioFaceTracker::faces(const QImage &image, double time) {
  // A step back or a long gap is decided before detecting, so that a stale face is not blended in.
  return track(detect(image), time);
}

std::vector<StudioFaceShape> StudioFaceTracker::track(const std::vector<StudioFaceShape> &detections, double time) {
  if (m_lastTime && time >= *m_lastTime - 0.001) {
    if (time - *m_lastTime > 0.25) {
      m_faces.clear();
      m_lastDetection.reset();
    }
  } else {
    m_faces.clear();
    m_lastDetection.reset();
  }
  m_lastTime = time;
  if (detections.empty()) {
    if (!m_lastDetection || time - *m_lastDetection > 0.4) {
      m_faces.clear();
      return {};
    }
    return m_faces;
  }
  m_lastDetection = time;
  std::vector<StudioFaceShape> next;
  for (const StudioFaceShape &detection : detections) {
    const QPointF centre = detection.box.center();
    const StudioFaceShape *nearest = nullptr;
    double best = 0;
    for (const StudioFaceShape &old : m_faces) {
      const QPointF d = old.box.center() - centre;
      const double distance = std::hypot(d.x(), d.y());
      if (!nearest || distance < best) {
        nearest = &old;
        best = distance;
      }
    }
    next.push_back(nearest && best < detection.box.width() / 2 ? nearest->blended(detection, 0.6) : detection);
  }
  m_faces = next;
  return m_faces;
}

}  // namespace render
