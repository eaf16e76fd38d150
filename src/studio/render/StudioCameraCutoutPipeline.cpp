#include "StudioCameraCutoutPipeline.h"

#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioKernelPool.h"
#include "studio/render/StudioMorphCameraRenderer.h"
#include "studio/render/StudioRenderLog.h"

#include <QThreadPool>

#include <cmath>

namespace render {

StudioCameraCutoutPipeline::StudioCameraCutoutPipeline(const StudioRenderOps *ops, Presented presented)
    : m_ops(ops), m_presented(std::move(presented)), m_kernelPool(std::make_unique<StudioKernelPool>()),
      m_worker(std::make_unique<QThreadPool>()) {
  m_worker->setMaxThreadCount(1);
}

StudioCameraCutoutPipeline::~StudioCameraCutoutPipeline() {
  stop();
  m_worker->waitForDone();
}

void StudioCameraCutoutPipeline::update(const StudioCutoutLayerParameters &parameters) {
  {
    std::lock_guard lock(m_lock);
    m_parameters = parameters;
    m_needsRedraw = true;
  }
  schedule();
}

void StudioCameraCutoutPipeline::setDrawable(QSize size, double pixelsPerPoint) {
  {
    std::lock_guard lock(m_lock);
    if (size == m_drawableSize && pixelsPerPoint == m_pixelsPerPoint) return;
    m_drawableSize = size;
    m_pixelsPerPoint = pixelsPerPoint;
    m_needsRedraw = true;
  }
  schedule();
}

void StudioCameraCutoutPipeline::submit(const QImage &frame, double time) {
  {
    std::lock_guard lock(m_lock);
    m_pending = std::pair{frame, time};
  }
  schedule();
}

void StudioCameraCutoutPipeline::stop() {
  std::lock_guard lock(m_lock);
  m_stopped = true;
  m_pending.reset();
}

void StudioCameraCutoutPipeline::waitForIdle() { m_worker->waitForDone(); }

int StudioCameraCutoutPipeline::segmentations() const {
  std::lock_guard lock(m_lock);
  return m_segmentations;
}

void StudioCameraCutoutPipeline::schedule() {
  {
    std::lock_guard lock(m_lock);
    if (m_draining || m_stopped) return;
    m_draining = true;
  }
  m_worker->start([this] { drain(); });
}

void StudioCameraCutoutPipeline::drain() {
  while (true) {
    std::optional<std::pair<QImage, double>> frame;
    std::optional<StudioCutoutLayerParameters> parameters;
    QSize size;
    double scale = 2;
    {
      std::lock_guard lock(m_lock);
      frame = std::move(m_pending);
      m_pending.reset();
      const bool redraw = m_needsRedraw;
      m_needsRedraw = false;
      if (m_stopped || (!frame && !redraw)) {
        m_draining = false;
        return;
      }
      parameters = m_parameters;
      size = m_drawableSize;
      scale = m_pixelsPerPoint;
    }
    if (frame) {
      if (!m_generator) m_generator = StudioCameraMatteGenerator::create(m_ops, makeStudioFaceDetector(m_ops));
      if (m_generator) {
        const QImage &camera = frame->first;
        if (const auto mask = m_generator->mask(camera, frame->second)) {
          if (auto matte = m_generator->matte(*mask, double(camera.width()) / std::max(camera.height(), 1)))
            m_current = std::pair{camera, std::move(matte)};
        }
        std::lock_guard lock(m_lock);
        ++m_segmentations;
      }
    }
    if (!m_current || !parameters || size.width() < 1 || size.height() < 1) continue;
    if (!m_renderer) m_renderer = StudioMorphCameraRenderer::create(*m_kernelPool, m_ops);
    if (!m_renderer) continue;
    const QImage &camera = m_current->first;
    if (camera.width() < 1 || camera.height() < 1) continue;
    // The camera fills the drawable (aspect fill), centred.
    const double s = std::max(double(size.width()) / camera.width(), double(size.height()) / camera.height());
    const QRectF picture((size.width() - camera.width() * s) / 2, (size.height() - camera.height() * s) / 2,
                         camera.width() * s, camera.height() * s);
    if (!(picture.width() > 0) || !(picture.height() > 0) || !std::isfinite(picture.x())) continue;
    QImage output(size, QImage::Format_ARGB32_Premultiplied);
    output.fill(Qt::transparent);
    StudioMorphCameraRenderer::Bubble bubble;
    bubble.rect = QRectF(0, 0, size.width(), size.height());
    bubble.cornerRadius = parameters->cornerRadius * scale;
    StudioMorphCameraRenderer::Cutout cutout;
    cutout.matte = m_current->second;
    cutout.amount = 1;
    cutout.feather = parameters->feather;
    cutout.picture = picture;
    cutout.shadowAlpha = parameters->shadowAlpha;
    const QImage source = camera.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!m_renderer->encode(source, {picture}, bubble, cutout, false, output, QRect(QPoint(), size))) {
      qCDebug(lcStudioRender) << "Live cut-out frame skipped: the renderer declined it";
      continue;
    }
    m_presented(Picture{output, true});
  }
}

}  // namespace render
