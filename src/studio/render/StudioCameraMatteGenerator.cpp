#include "StudioCameraMatteGenerator.h"

#include "media/MovieReader.h"
#include "platform/SerialImageOps.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioRenderLog.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace render {

namespace {

constexpr int kSegmentationRows = 384;
constexpr int kLargestUnscaledRows = 576;
constexpr int kShadowRows = 192;
// Faces are looked for at the start of a sequence and then every this many frames.
constexpr int kFaceInterval = 15;

QImage greyOf(const QImage &mask) {
  if (mask.format() == QImage::Format_Grayscale8) return mask;
  if (mask.format() == QImage::Format_Alpha8) {
    QImage grey(mask.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < mask.height(); ++y) std::copy_n(mask.constScanLine(y), mask.width(), grey.scanLine(y));
    return grey;
  }
  if (mask.depth() == 32) {
    QImage grey(mask.size(), QImage::Format_Grayscale8);
    const QImage source = SerialImageOps::converted(mask, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mask.height(); ++y) {
      const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
      uchar *out = grey.scanLine(y);
      for (int x = 0; x < mask.width(); ++x) out[x] = uchar(qGreen(in[x]));
    }
    return grey;
  }
  return {};
}

}  // namespace

StudioCameraMatteGenerator::~StudioCameraMatteGenerator() = default;

std::unique_ptr<StudioCameraMatteGenerator> StudioCameraMatteGenerator::create(const StudioRenderOps *ops,
                                                                             std::unique_ptr<StudioFaceDetector> faces,
                                                                             const StudioKernelLibrary &library) {
  if (!ops || !library.cutoutShadowSource) {
    qCDebug(lcStudioRender) << "No person matte: the render module or the shadow kernel is missing";
    return nullptr;
  }
  std::unique_ptr<StudioCameraMatteGenerator> generator(new StudioCameraMatteGenerator);
  generator->m_ops = ops;
  generator->m_library = library;
  generator->m_faces = std::move(faces);
  return generator;
}

QSize StudioCameraMatteGenerator::segmentationSize(QSize frame) {
  if (frame.height() <= kLargestUnscaledRows) return frame;
  return {std::max(1, int(std::lround(double(frame.width()) * kSegmentationRows / frame.height()))), kSegmentationRows};
}

QSize StudioCameraMatteGenerator::shadowSize(double aspect) {
  const double width = std::isfinite(aspect) ? std::round(aspect * kShadowRows) : 32;
  return {int(std::clamp(width, 32.0, 768.0)), kShadowRows};
}

void StudioCameraMatteGenerator::prewarm(QThreadPool &pool) {
  static std::once_flag once;
  std::call_once(once, [&pool] { (void)QtConcurrent::run(&pool, [] { (void)studioRenderOps(); }); });
}

std::optional<QImage> StudioCameraMatteGenerator::mask(const QImage &frame, double time) {
  if (m_lastTime && (time < *m_lastTime - 0.001 || time - *m_lastTime > 0.25)) m_lastTime.reset();
  if (!m_lastTime) {
    ++m_sequences;
    m_previous = QImage();
    m_faceBoxes.clear();
    m_framesSinceFaces = kFaceInterval;
  }
  m_lastTime = time;
  if (frame.isNull() || frame.depth() != 32) return std::nullopt;
  const QSize size = segmentationSize(frame.size());
  QImage input = frame;
  if (size != frame.size()) input = m_ops->lanczos(frame, size);
  if (input.isNull()) return std::nullopt;
  if (m_faces && ++m_framesSinceFaces >= kFaceInterval) {
    m_framesSinceFaces = 0;
    m_faceBoxes.clear();
    for (const StudioDetectedFace &face : m_faces->detect(SerialImageOps::converted(input, QImage::Format_Grayscale8)))
      m_faceBoxes.push_back(face.box);
  }
  QImage found = m_ops->personMask(input, m_faceBoxes.data(), int(m_faceBoxes.size()), m_previous);
  if (found.isNull() || found.format() != QImage::Format_Grayscale8) return std::nullopt;
  // Consecutive masks are blended so that edges do not flicker.
  if (!m_previous.isNull() && m_previous.size() == found.size()) {
    for (int y = 0; y < found.height(); ++y) {
      uchar *out = found.scanLine(y);
      const uchar *before = m_previous.constScanLine(y);
      for (int x = 0; x < found.width(); ++x) out[x] = uchar((2 * out[x] + before[x] + 1) / 3);
    }
  }
  m_previous = found;
  return found;
}

StudioCameraMatteRef StudioCameraMatteGenerator::matte(const QImage &mask, double aspect) {
  const QImage grey = greyOf(mask);
  if (grey.isNull() || grey.width() < 1 || grey.height() < 1) return nullptr;
  const QSize size = shadowSize(aspect);
  if (m_shadowSource.size() != size) {
    m_shadowSource = QImage(size, QImage::Format_Grayscale8);
    ++m_shadowSources;
  }
  if (m_shadowSource.isNull()) return nullptr;
  m_library.cutoutShadowSource(m_kernelPool, grey, m_shadowSource);
  QImage shadow = m_shadowSource.copy();
  m_ops->blurGrey(shadow, 0.016 * kShadowRows);
  auto matte = std::make_shared<StudioCameraMatte>();
  matte->matte = grey;
  matte->shadow = shadow;
  return matte;
}

namespace StudioCutoutStyle {

std::array<float, 4> feather(const QRectF &picture, QSizeF canvas) {
  if (!(picture.width() > 0) || !(picture.height() > 0)) return {0, 0, 0, 0};
  const auto edge = [](double distance, double k, double span) {
    return distance <= 0 ? 0.0f : float(std::min(1.0, distance / (k * span)) * k);
  };
  return {edge(picture.left(), 0.1, picture.width()), edge(canvas.width() - picture.right(), 0.1, picture.width()),
          edge(picture.top(), 0.06, picture.height()), edge(canvas.height() - picture.bottom(), 0.06, picture.height())};
}

}  // namespace StudioCutoutStyle

namespace RecordingCameraVideo {

std::optional<double> aspect(const QString &path) {
  MovieReader::Options options;
  options.streams = MovieReader::Streams::video;
  auto reader = MovieReader::open(path, options);
  if (!reader) return std::nullopt;
  const QSize size = reader.value()->frameSize();
  if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
  return std::abs(double(size.width()) / size.height());
}

}  // namespace RecordingCameraVideo

}  // namespace render
