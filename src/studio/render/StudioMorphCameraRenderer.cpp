#include "StudioMorphCameraRenderer.h"

#include "studio/render/StudioLanczos.h"
#include "studio/render/StudioRenderLog.h"
#include "studio/render/StudioRenderOpsModule.h"
#include "studio/render/StudioScreenRenderer.h"

#include <algorithm>
#include <cmath>

namespace render {

std::unique_ptr<StudioMorphCameraRenderer> StudioMorphCameraRenderer::create(StudioKernelPool &pool, const StudioRenderOps *ops,
                                                                             const StudioKernelLibrary &library) {
  if (!library.morphCamera) return nullptr;
  std::unique_ptr<StudioMorphCameraRenderer> renderer(new StudioMorphCameraRenderer(pool));
  renderer->m_library = library;
  renderer->m_ops = ops;
  return renderer;
}

QRect StudioMorphCameraRenderer::region(const Bubble &bubble, QSize size) {
  const double grow = 1.05 * bubble.shadowRadius + bubble.shadowOffset + 2;
  if (!std::isfinite(grow)) return {};
  const QRectF grown = bubble.rect.adjusted(-grow, -grow, grow, grow).intersected(QRectF(QPointF(), QSizeF(size)));
  if (grown.isEmpty()) return {};
  const QRect integral = grown.toAlignedRect();
  return integral.width() >= 1 && integral.height() >= 1 ? integral : QRect();
}

bool StudioMorphCameraRenderer::render(const QImage &camera, const std::vector<QRectF> &fillRects, const Bubble &bubble,
                                       const std::optional<Cutout> &cutout, QImage &into) {
  if (fillRects.empty() || fillRects.size() > std::size_t(kMaxSamples) || !studioRectsUsable(fillRects)) return false;
  if (into.format() != QImage::Format_ARGB32_Premultiplied) return false;
  const QRect area = region(bubble, into.size());
  if (area.isEmpty()) return false;
  return encode(camera, fillRects, bubble, cutout, true, into, area);
}

bool StudioMorphCameraRenderer::encode(const QImage &camera, const std::vector<QRectF> &fillRects, const Bubble &bubble,
                                       const std::optional<Cutout> &cutout, bool hasBelow, QImage &output,
                                       const QRect &region) {
  if (output.isNull() || output.format() != QImage::Format_ARGB32_Premultiplied) return false;
  if (camera.isNull() || camera.format() != QImage::Format_ARGB32_Premultiplied) return false;
  if (fillRects.empty() || !studioRectsUsable(fillRects)) return false;
  if (cutout && (!m_library.cutoutCamera || !cutout->matte || cutout->matte->matte.isNull())) {
    qCDebug(lcStudioRender) << "Cut-out camera left to the processor: no cut-out kernel or matte";
    return false;
  }
  if (!QRect(QPoint(), output.size()).contains(region) || region.isEmpty()) return false;
  double maxWidth = 0;
  double maxHeight = 0;
  for (const QRectF &rect : fillRects) {
    maxWidth = std::max(maxWidth, rect.width());
    maxHeight = std::max(maxHeight, rect.height());
  }
  const QSize target(std::min(camera.width(), int(std::ceil(2 * maxWidth))),
                     std::min(camera.height(), int(std::ceil(2 * maxHeight))));
  const QImage *source = &camera;
  if (camera.width() > target.width() || camera.height() > target.height()) {
    if (!m_ops) return false;
    if (m_shrunk.size() != target) m_shrunkSource.reset();
    const std::pair<qint64, const uchar *> key{camera.cacheKey(), camera.constBits()};
    if (m_shrunkSource != key) {
      // The module's filter, worked out here unless the picture is first shrunk by area there.
      QImage shrunk(target, QImage::Format_ARGB32_Premultiplied);
      m_shrunk = studioLanczosInto(camera, target, {}, shrunk) ? shrunk : m_ops->lanczos(camera, target);
      m_shrunkSource.reset();
      if (m_shrunk.isNull()) return false;
      ++m_shrinkCount;
      m_shrunkSource = key;
    }
    source = &m_shrunk;
  }
  if (!std::all_of(fillRects.begin(), fillRects.end(), [source](const QRectF &rect) {
        return 4 * rect.width() >= source->width() && 4 * rect.height() >= source->height();
      }))
    return false;
  const std::vector<StudioVector4> rects = studioRectList(fillRects);
  const double r = std::max(bubble.shadowRadius, 0.5);
  m_lastParameters = {
      {float(bubble.rect.x()), float(bubble.rect.y()), float(bubble.rect.width()), float(bubble.rect.height())},
      {float(bubble.cornerRadius), float(bubble.opacity), float(bubble.strokeWidth), float(bubble.strokeAlpha)},
      {float(bubble.shadowOffset), float(0.5 * r), float(1.05 * r), float(bubble.shadowAlpha)},
      {float(region.x()), float(region.y()), 0, 0}};
  if (!cutout) {
    m_library.morphCamera(m_pool, *source, output, hasBelow, rects.data(), std::uint32_t(rects.size()), m_lastParameters.data(),
                          region.size());
    return true;
  }
  m_lastParameters[3].z = float(std::clamp(cutout->amount, 0.0, 1.0));
  m_lastParameters[3].w = hasBelow ? 1 : 0;
  m_lastParameters.push_back({cutout->feather[0], cutout->feather[1], cutout->feather[2], cutout->feather[3]});
  m_lastParameters.push_back({0.012f, float(std::max(cutout->shadowAlpha, 0.0)), 0, 0});
  m_lastParameters.push_back({float(cutout->picture.x()), float(cutout->picture.y()), float(cutout->picture.width()),
                              float(cutout->picture.height())});
  m_library.cutoutCamera(m_pool, *source, output, cutout->matte->matte, cutout->matte->shadow, rects.data(),
                         std::uint32_t(rects.size()), m_lastParameters.data(), region.size());
  return true;
}

}  // namespace render
