#include "StudioCameraBubbleScaler.h"

#include "studio/render/StudioKernelPool.h"
#include "studio/render/StudioLanczos.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cmath>

namespace render {

// The output pictures; one is in use while any copy of its image lives.
struct StudioCameraBubbleScaler::Pool {
  std::atomic<int> inUse{0};
};

StudioCameraBubbleScaler::~StudioCameraBubbleScaler() = default;

std::unique_ptr<StudioCameraBubbleScaler> StudioCameraBubbleScaler::create(StudioKernelPool &pool, QSizeF size,
                                                                                  const StudioRenderOps *ops) {
  const QSize whole(int(size.width()), int(size.height()));
  if (!(size.width() >= 1) || !(size.height() >= 1) || !ops) return nullptr;
  std::unique_ptr<StudioCameraBubbleScaler> scaler(new StudioCameraBubbleScaler(pool));
  scaler->m_size = whole;
  scaler->m_ops = ops;
  scaler->m_pool = std::make_shared<Pool>();
  return scaler;
}

std::optional<StudioCameraBubbleScaler::Submission> StudioCameraBubbleScaler::submit(const QImage &camera,
                                                                                    const QRectF &fillRect) {
  if (!(fillRect.width() > 0) || !(fillRect.height() > 0) || !std::isfinite(fillRect.x()) ||
      !std::isfinite(fillRect.y()) || !std::isfinite(fillRect.width()) || !std::isfinite(fillRect.height()))
    return std::nullopt;
  if (camera.isNull() || camera.format() != QImage::Format_ARGB32_Premultiplied) return std::nullopt;
  int held = m_pool->inUse.load();
  do {
    if (held >= kPoolSize) return std::nullopt;
  } while (!m_pool->inUse.compare_exchange_weak(held, held + 1));
  // The output goes back to the pool when the last copy of its image is let go.
  auto *token = new std::shared_ptr<Pool>(m_pool);
  auto *pixels = new uchar[std::size_t(m_size.width()) * std::size_t(m_size.height()) * 4];
  struct Owner {
    std::shared_ptr<Pool> pool;
    uchar *pixels;
  };
  auto *owner = new Owner{*token, pixels};
  delete token;
  QImage output(pixels, m_size.width(), m_size.height(), m_size.width() * 4, QImage::Format_ARGB32_Premultiplied,
                [](void *info) {
                  auto *held = static_cast<Owner *>(info);
                  --held->pool->inUse;
                  delete[] held->pixels;
                  delete held;
                },
                owner);
  const StudioRenderOps *ops = m_ops;
  Submission submission;
  // The worker holds the only reference: a second one would make the fill
  // below draw into a detached copy and hand the pooled buffer back early.
  submission.output = QtConcurrent::run(&m_kernelPool.threads(), [ops, camera, fillRect, output = std::move(output)]() mutable {
    const QSize scaledSize(std::max(1, int(std::lround(fillRect.width()))), std::max(1, int(std::lround(fillRect.height()))));
    // The same filter worked out for the bubble's pixels alone; the module's for a picture it shrinks by area first.
    if (studioLanczosInto(camera, scaledSize, QPoint(int(std::round(fillRect.x())), int(std::round(fillRect.y()))), output))
      return output;
    const QImage scaled = ops->lanczos(camera, scaledSize);
    if (scaled.isNull()) return QImage();
    output.fill(Qt::transparent);
    QPainter painter(&output);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(std::round(fillRect.x()), std::round(fillRect.y())), scaled);
    painter.end();
    return output;
  });
  return submission;
}

QImage StudioCameraBubbleScaler::image(const Submission &submission) {
  QFuture<QImage> future = submission.output;
  future.waitForFinished();
  return future.isValid() && future.resultCount() > 0 ? future.result() : QImage();
}

}  // namespace render
