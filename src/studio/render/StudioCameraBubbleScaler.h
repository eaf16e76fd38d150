#pragma once

#include <QFuture>
#include <QImage>
#include <QRectF>

#include <memory>
#include <optional>

namespace render {

struct StudioRenderOps;
class StudioKernelPool;

// Scales camera frames with a Lanczos filter into a picture of exactly the
// bubble's size, off the caller's thread: submit early, collect later. At
// most three outputs exist at once.
// Thread-safety: submit and image from one thread; the scaling runs on the kernels' pool.
class StudioCameraBubbleScaler {
public:
  struct Submission {
    QFuture<QImage> output;
  };
  static constexpr int kPoolSize = 3;

  // Null when the size truncated to whole pixels is below 1 either way, or
  // without a scaler (`ops`). The scaling runs on `pool`, which outlives the scaler.
  [[nodiscard]] static std::unique_ptr<StudioCameraBubbleScaler> create(StudioKernelPool &pool, QSizeF size,
                                                                        const StudioRenderOps *ops);
  ~StudioCameraBubbleScaler();

  // Starts scaling the whole `camera` into `fillRect` (bubble pixels, top-left
  // origin; beyond the bubble it is cut). None for an unusable rectangle, a
  // picture that is not premultiplied ARGB32, or three outputs still held.
  [[nodiscard]] std::optional<Submission> submit(const QImage &camera, const QRectF &fillRect);
  // Waits for the submission; null when the scaling failed.
  [[nodiscard]] static QImage image(const Submission &submission);

  [[nodiscard]] QSize size() const { return m_size; }

private:
  struct Pool;
  explicit StudioCameraBubbleScaler(StudioKernelPool &kernelPool) : m_kernelPool(kernelPool) {}

  StudioKernelPool &m_kernelPool;

  QSize m_size;
  const StudioRenderOps *m_ops = nullptr;
  std::shared_ptr<Pool> m_pool;
};

}  // namespace render
