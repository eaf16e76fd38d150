#pragma once

#include "studio/render/StudioCameraMatte.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioKernelPool.h"
#include "studio/render/StudioRenderKernels.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QThreadPool;

namespace render {


// The person matte of camera frames. No segmentation model is packaged for
// this platform, so the mask is a head-and-shoulders segmentation: colour
// models of the person and the room, seeded by the faces found (or the last
// mask, or a centred prior), on a copy of at most 384 rows, and smoothed over
// consecutive frames. A generator holds one sequence at a time: a step back
// in time or a jump of more than 0.25 s starts a new one.
// Thread-safety: one thread at a time.
class StudioCameraMatteGenerator {
public:
  // Null without the render module or the shadow kernel. `faces` may be null (no face seeding).
  [[nodiscard]] static std::unique_ptr<StudioCameraMatteGenerator> create(const StudioRenderOps *ops,
                                                                          std::unique_ptr<StudioFaceDetector> faces,
                                                                          const StudioKernelLibrary &library = {});
  ~StudioCameraMatteGenerator();

  // The person mask (Grayscale8, 255 person) of a frame at `time` seconds;
  // none for a null frame or a failed segmentation.
  [[nodiscard]] std::optional<QImage> mask(const QImage &frame, double time);
  // The matte of a mask (any 8-bit or 32-bit picture; a 32-bit one is read
  // through its green channel); `aspect` is the camera picture's width ÷ height.
  [[nodiscard]] StudioCameraMatteRef matte(const QImage &mask, double aspect);

  // The size a frame is segmented at: frames above 576 rows at 384 rows, others as they are.
  [[nodiscard]] static QSize segmentationSize(QSize frame);
  // The shadow's size for an aspect: round(aspect × 192) clamped to 32 … 768, by 192.
  [[nodiscard]] static QSize shadowSize(double aspect);
  // Starts loading the segmentation's libraries on `pool`; once per process.
  static void prewarm(QThreadPool &pool);

  // How many sequences were started, and how many shadow sources were made (for tests).
  [[nodiscard]] int sequenceCount() const { return m_sequences; }
  [[nodiscard]] int shadowSourceCount() const { return m_shadowSources; }

private:
  StudioCameraMatteGenerator() = default;

  const StudioRenderOps *m_ops = nullptr;
  StudioKernelLibrary m_library;
  // The shadow kernel's threads.
  StudioKernelPool m_kernelPool;
  std::unique_ptr<StudioFaceDetector> m_faces;
  std::optional<double> m_lastTime;
  QImage m_previous;
  std::vector<QRectF> m_faceBoxes;
  int m_framesSinceFaces = 0;
  QImage m_shadowSource;
  int m_sequences = 0;
  int m_shadowSources = 0;
};

// The cut-out's feather: (left, right, min-y, max-y) edges of a picture in a canvas.
namespace StudioCutoutStyle {
[[nodiscard]] std::array<float, 4> feather(const QRectF &picture, QSizeF canvas);
}

namespace RecordingCameraVideo {
// Width ÷ height of the movie's picture as shown; none when it cannot be read.
[[nodiscard]] std::optional<double> aspect(const QString &path);
}

}  // namespace render
