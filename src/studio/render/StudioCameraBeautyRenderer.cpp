#include "StudioCameraBeautyRenderer.h"

#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace render {

namespace {

constexpr double kMaskRows = 360;

QPolygonF outline(const std::vector<QPointF> &points, QSize size) {
  QPolygonF polygon;
  for (const QPointF &point : points) polygon << QPointF(point.x() * size.width(), point.y() * size.height());
  return polygon;
}

// A painter on a mask in the faces' own space: y up, in mask pixels.
void flipUp(QPainter &painter, QSize size) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(0, size.height());
  painter.scale(1, -1);
}

void enterFace(QPainter &painter, const StudioFaceShape &face, QSize size) {
  painter.translate(face.box.center().x() * size.width(), face.box.center().y() * size.height());
  painter.rotate(face.angle * 180 / std::numbers::pi);
}

// The smallest rectangle that holds every pixel of a mask that is not black; empty for a black mask.
QRect inked(const QImage &mask) {
  int top = mask.height();
  int bottom = -1;
  int left = mask.width();
  int right = -1;
  for (int y = 0; y < mask.height(); ++y) {
    const uchar *row = mask.constScanLine(y);
    int first = 0;
    while (first < mask.width() && row[first] == 0) ++first;
    if (first == mask.width()) continue;
    int last = mask.width() - 1;
    while (row[last] == 0) --last;
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Copies `part` back into `mask` at its place.
void paste(QImage &mask, const QImage &part, QPoint at) {
  for (int y = 0; y < part.height(); ++y)
    std::memcpy(mask.scanLine(at.y() + y) + at.x(), part.constScanLine(y), std::size_t(part.width()));
}

// Blurs a mask that is black away from the faces. The blur (black beyond the
// edges) of the part around them, with room for its reach, is the whole
// mask's blur there; elsewhere the mask stays black either way.
void blurAroundFaces(QImage &mask, double sigma, const StudioRenderOps &ops) {
  const QRect ink = inked(mask);
  if (ink.isEmpty()) return;
  const int reach = int(std::ceil(3 * sigma)) + 2;
  const QRect part = ink.adjusted(-reach, -reach, reach, reach) & mask.rect();
  QImage blurred = mask.copy(part);
  ops.blurGrey(blurred, sigma);
  paste(mask, blurred, part.topLeft());
}

// A mask scaled up to the picture's size. The masks are black away from the faces, so
// only the part around them is scaled (with a margin of black for the filter to
// read); where the picture is a whole multiple of the mask, that part lands on
// the same pixels as the whole mask scaled would, with values within the
// rounding of the scaler's steps.
QImage scaledUp(const QImage &mask, QSize imageSize) {
  if (mask.size() == imageSize) return mask;
  const int factor = imageSize.width() / mask.width();
  if (factor < 2 || imageSize != mask.size() * factor)
    return mask.scaled(imageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage scaled(imageSize, QImage::Format_Grayscale8);
  scaled.fill(0);
  const QRect ink = inked(mask);
  if (ink.isEmpty()) return scaled;
  const QRect part = ink.adjusted(-2, -2, 2, 2) & mask.rect();
  paste(scaled, mask.copy(part).scaled(part.size() * factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        part.topLeft() * factor);
  return scaled;
}

}  // namespace

StudioCameraBeautyRenderer::StudioCameraBeautyRenderer(std::unique_ptr<StudioFaceDetector> detector,
                                                       const StudioRenderOps *ops, const StudioKernelLibrary &library)
    : m_tracker(std::move(detector)), m_ops(ops), m_library(library) {}

StudioCameraBeautyRenderer::StudioCameraBeautyRenderer(std::unique_ptr<StudioFaceDetector> detector,
                                                       const StudioRenderOps *ops, int searchInterval)
    : StudioCameraBeautyRenderer(std::move(detector), ops) {
  m_searchInterval = std::max(1, searchInterval);
}

QSize StudioCameraBeautyRenderer::maskSize(QSize imageSize) {
  const double d = std::min(kMaskRows / imageSize.height(), 1.0);
  return {std::max(1, int(std::lround(d * imageSize.width()))), std::max(1, int(std::lround(d * imageSize.height())))};
}

StudioTouchUpArguments StudioCameraBeautyRenderer::arguments(const StudioCameraBeauty &beauty, double widestFacePixels) {
  const double s = std::clamp(beauty.skinSmoothing, 0.0, 1.0);
  StudioTouchUpArguments arguments;
  arguments.step = std::max(0.008 * widestFacePixels, 1.0);
  arguments.rangeSigma = 0.08 * s + 0.04;
  arguments.smoothing = 0.95 * (1 - (1 - s) * (1 - s));
  arguments.grain = 0.6 - 0.3 * s;
  arguments.light = std::clamp(beauty.faceLight, 0.0, 1.0);
  arguments.pad = s > 0.005 ? int(std::ceil(3 * arguments.step)) + 1 : 0;
  return arguments;
}

std::optional<std::pair<QImage, QImage>> StudioCameraBeautyRenderer::masks(const std::vector<StudioFaceShape> &faces,
                                                                           QSize imageSize, const StudioRenderOps *ops) {
  if (faces.empty() || imageSize.isEmpty()) return std::nullopt;
  const QSize size = maskSize(imageSize);
  double widest = 0;
  for (const StudioFaceShape &face : faces) widest = std::max(widest, face.box.width() * size.width());
  if (widest <= 1) return std::nullopt;
  QImage skin(size, QImage::Format_Grayscale8);
  QImage light(size, QImage::Format_Grayscale8);
  skin.fill(0);
  light.fill(0);
  {
    QPainter painter(&skin);
    flipUp(painter, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (const StudioFaceShape &face : faces) {
      painter.save();
      enterFace(painter, face, size);
      const double bw = face.box.width() * size.width();
      const double bh = face.box.height() * size.height();
      painter.drawEllipse(QRectF(-0.5 * bw, -0.58 * bh, bw, 1.4 * bh));
      painter.restore();
    }
    for (const StudioFaceShape &face : faces) {
      const double fw = face.box.width() * size.width();
      const auto pen = [fw](double share) {
        return QPen(Qt::black, share * fw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      };
      for (std::size_t i = 0; i < face.regions.size() && i < 5; ++i) {
        if (face.regions[i].size() < 2) continue;
        const QPolygonF polygon = outline(face.regions[i], size);
        if (i == 2 || i == 3) {
          painter.setPen(pen(0.06));
          painter.setBrush(Qt::NoBrush);
          painter.drawPolyline(polygon);
        } else {
          painter.setPen(pen(i == 4 ? 0.04 : 0.03));
          painter.setBrush(Qt::black);
          painter.drawPolygon(polygon);
        }
      }
    }
  }
  {
    QPainter painter(&light);
    flipUp(painter, size);
    painter.setPen(Qt::NoPen);
    for (const StudioFaceShape &face : faces) {
      painter.save();
      enterFace(painter, face, size);
      const double bw = face.box.width() * size.width();
      const double bh = face.box.height() * size.height();
      painter.setBrush(Qt::white);
      painter.drawEllipse(QRectF(-0.47 * bw, -0.6 * bh, 0.94 * bw, 1.28 * bh));
      painter.restore();
    }
    for (const StudioFaceShape &face : faces) {
      painter.save();
      enterFace(painter, face, size);
      const double bw = face.box.width() * size.width();
      const double bh = face.box.height() * size.height();
      painter.setBrush(QColor::fromRgbF(0.6f, 0.6f, 0.6f));
      painter.drawEllipse(QRectF(-0.3 * bw, -1.04 * bh, 0.6 * bw, 0.64 * bh));
      painter.restore();
    }
  }
  if (ops) {
    blurAroundFaces(skin, 0.02 * widest, *ops);
    blurAroundFaces(light, 0.06 * widest, *ops);
  }
  return std::pair{scaledUp(skin, imageSize), scaledUp(light, imageSize)};
}

QImage StudioCameraBeautyRenderer::apply(const StudioCameraBeauty &beauty, const QImage &image, double time) {
  if (beauty.isOff() || !m_library.faceTouchUp) return image;
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return image;
  std::vector<StudioFaceShape> faces;
  {
    std::lock_guard lock(m_lock);
    // The tracker's own rules for a step back or a gap (over 0.25 s) start afresh: search then.
    const bool continues = m_lastTime && time >= *m_lastTime - 0.001 && time - *m_lastTime <= 0.25;
    const bool search = !continues || ++m_framesSinceSearch >= m_searchInterval;
    if (search) m_framesSinceSearch = 0;
    m_lastTime = time;
    faces = search ? m_tracker.faces(image, time) : m_tracker.track({}, time);
  }
  if (faces.empty()) return image;
  const auto painted = masks(faces, image.size(), m_ops);
  if (!painted) return image;
  double widest = 0;
  for (const StudioFaceShape &face : faces) widest = std::max(widest, face.box.width() * image.width());
  const StudioTouchUpArguments arguments = StudioCameraBeautyRenderer::arguments(beauty, widest);
  const QImage input = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage output(image.size(), QImage::Format_ARGB32_Premultiplied);
  if (output.isNull()) return image;
  StudioFaceTouchUpParameters parameters;
  parameters.step = float(arguments.step);
  parameters.rangeSigma = float(arguments.rangeSigma);
  parameters.smoothing = float(arguments.smoothing);
  parameters.grain = float(arguments.grain);
  parameters.light = float(arguments.light);
  m_library.faceTouchUp(m_pool, input, painted->first, painted->second, output, parameters);
  return output;
}

StudioCameraBeautyFrameFilter::StudioCameraBeautyFrameFilter(const StudioCameraBeauty &beauty,
                                                             std::unique_ptr<StudioFaceDetector> detector,
                                                             const StudioRenderOps *ops)
    : m_beauty(beauty), m_renderer(std::move(detector), ops) {}

std::unique_ptr<StudioCameraBeautyFrameFilter> StudioCameraBeautyFrameFilter::create(
    const StudioCameraBeauty &beauty, std::unique_ptr<StudioFaceDetector> detector, const StudioRenderOps *ops) {
  if (beauty.isOff()) return nullptr;
  return std::unique_ptr<StudioCameraBeautyFrameFilter>(new StudioCameraBeautyFrameFilter(beauty, std::move(detector), ops));
}

QImage StudioCameraBeautyFrameFilter::apply(const QImage &frame, double time) {
  QImage touched = m_renderer.apply(m_beauty, frame, time);
  if (touched.cacheKey() == frame.cacheKey()) {
    touched = frame.copy();
    if (touched.isNull()) return frame;
  }
  return touched;
}

}  // namespace render
