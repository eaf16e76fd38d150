#include "StudioScreenRenderer.h"

#include "studio/render/StudioRenderLog.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

bool isBgra(const QImage &image) { return image.format() == QImage::Format_ARGB32_Premultiplied; }

QSize targetSize(QSize source, const std::vector<QRectF> &rects) {
  double maxWidth = 0;
  double maxHeight = 0;
  for (const QRectF &rect : rects) {
    maxWidth = std::max(maxWidth, rect.width());
    maxHeight = std::max(maxHeight, rect.height());
  }
  return {std::min(source.width(), int(std::ceil(2 * maxWidth))), std::min(source.height(), int(std::ceil(2 * maxHeight)))};
}

bool quarterRuleHolds(QSize source, const std::vector<QRectF> &rects) {
  return std::all_of(rects.begin(), rects.end(), [source](const QRectF &rect) {
    return 4 * rect.width() >= source.width() && 4 * rect.height() >= source.height();
  });
}

// Whether every rectangle's edges lie within `reach` of the first one's.
bool inOnePlace(const std::vector<QRectF> &rects, double reach) {
  const QRectF &first = rects.front();
  return std::all_of(rects.begin() + 1, rects.end(), [&](const QRectF &rect) {
    return std::abs(rect.left() - first.left()) <= reach && std::abs(rect.top() - first.top()) <= reach &&
           std::abs(rect.right() - first.right()) <= reach && std::abs(rect.bottom() - first.bottom()) <= reach;
  });
}

}  // namespace

std::vector<StudioVector4> studioRectList(const std::vector<QRectF> &rects) {
  std::vector<StudioVector4> list;
  list.reserve(rects.size());
  for (const QRectF &rect : rects)
    list.push_back({float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height())});
  return list;
}

bool studioShrinks(QSize source, const std::vector<QRectF> &rects) {
  const QSize target = targetSize(source, rects);
  return source.width() > target.width() || source.height() > target.height();
}

bool studioRectsUsable(const std::vector<QRectF> &rects) {
  return std::all_of(rects.begin(), rects.end(), [](const QRectF &rect) {
    return rect.width() > 0 && rect.height() > 0 && std::isfinite(rect.x()) && std::isfinite(rect.y()) &&
           std::isfinite(rect.width()) && std::isfinite(rect.height());
  });
}

std::unique_ptr<StudioScreenRenderer> StudioScreenRenderer::create(StudioKernelPool &pool, QSize canvasSize,
                                                                   const QImage &backdrop, const QPainterPath &cardPath,
                                                                   const StudioRenderOps *ops,
                                                                   const StudioKernelLibrary &library) {
  if (!library.motionBlur || canvasSize.isEmpty()) return nullptr;
  std::unique_ptr<StudioScreenRenderer> renderer(new StudioScreenRenderer(pool));
  renderer->m_library = library;
  renderer->m_ops = ops;
  renderer->m_backdrop = QImage(canvasSize, QImage::Format_ARGB32_Premultiplied);
  renderer->m_cardMask = QImage(canvasSize, QImage::Format_Alpha8);
  if (renderer->m_backdrop.isNull() || renderer->m_cardMask.isNull()) return nullptr;
  if (backdrop.isNull()) {
    renderer->m_backdrop.fill(Qt::black);
  } else {
    renderer->m_backdrop.fill(Qt::transparent);
    QPainter painter(&renderer->m_backdrop);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(), QSizeF(canvasSize)), backdrop);
  }
  renderer->m_cardMask.fill(0);
  QPainter mask(&renderer->m_cardMask);
  mask.setRenderHint(QPainter::Antialiasing);
  mask.fillPath(cardPath, Qt::black);
  return renderer;
}

bool StudioScreenRenderer::shouldAccelerate(QSize screenSize, const std::vector<QRectF> &sampleRects) {
  if (sampleRects.empty()) return false;
  return quarterRuleHolds(targetSize(screenSize, sampleRects), sampleRects);
}

std::optional<StudioScreenRenderer::Submission> StudioScreenRenderer::submit(const QImage &screenFrame,
                                                                              const std::vector<QRectF> &givenRects,
                                                                              const std::optional<MorphCard> &morph,
                                                                              QImage &into) {
  if (givenRects.empty() || givenRects.size() > std::size_t(kMaxSamples) || !studioRectsUsable(givenRects))
    return std::nullopt;
  // A still picture: its middle sample alone, the blend of copies in one place being that copy.
  const bool still = inOnePlace(givenRects, kStillEdge);
  const std::vector<QRectF> sampleRects = still ? std::vector<QRectF>{givenRects[givenRects.size() / 2]} : givenRects;
  if (!isBgra(screenFrame) || !isBgra(into) || screenFrame.isNull()) return std::nullopt;
  if (into.size() != m_backdrop.size()) return std::nullopt;
  Submission submission;
  const QSize target = targetSize(screenFrame.size(), sampleRects);
  const QImage *source = &screenFrame;
  if (screenFrame.width() > target.width() || screenFrame.height() > target.height()) {
    if (!m_ops) {
      qCDebug(lcStudioRender) << "Screen frame left to the processor: no Lanczos scaler";
      return std::nullopt;
    }
    if (m_shrunk.size() != target) {
      m_shrunk = QImage();
      m_shrunkSource.reset();
    }
    const std::pair<qint64, const uchar *> key{screenFrame.cacheKey(), screenFrame.constBits()};
    if (m_shrunkSource != key) {
      m_shrunk = m_ops->lanczos(screenFrame, target);
      m_shrunkSource.reset();
      if (m_shrunk.isNull()) return std::nullopt;
      submission.shrank = true;
    }
    source = &m_shrunk;
    if (!quarterRuleHolds(source->size(), sampleRects)) return std::nullopt;
    m_shrunkSource = key;
  } else {
    if (!quarterRuleHolds(source->size(), sampleRects)) return std::nullopt;
  }
  const std::vector<StudioVector4> rects = studioRectList(sampleRects);
  submission.blurred = rects.size() > 1;
  if (morph && m_library.morphScreen) {
    const StudioVector4 parameters[3] = {
        {float(morph->rect.x()), float(morph->rect.y()), float(morph->rect.width()), float(morph->rect.height())},
        {float(morph->cornerRadius), float(morph->opacity), 0, 0},
        morph->shadow ? StudioVector4{float(morph->shadow->offset), float(0.5 * std::max(morph->shadow->radius, 0.5)),
                                      float(1.05 * std::max(morph->shadow->radius, 0.5)), float(morph->shadow->opacity)}
                      : StudioVector4{}};
    m_library.morphScreen(m_pool, *source, m_backdrop, into, rects.data(), std::uint32_t(rects.size()), parameters,
                          shadowedBackdrop(*source, parameters));
    submission.usedMorph = true;
  } else {
    m_library.motionBlur(m_pool, *source, m_backdrop, m_cardMask, into, rects.data(), std::uint32_t(rects.size()));
  }
  return submission;
}

// While the camera shrinks or grows beside a card that stays, the card's
// shadow is the same from frame to frame: from the second frame with the same
// card it is laid under the backdrop once and copied. A card that moves makes none.
const QImage *StudioScreenRenderer::shadowedBackdrop(const QImage &source, const StudioVector4 *parameters) {
  if (!(parameters[2].w > 0)) return nullptr;
  const MorphShadowKey key{parameters[0], parameters[1].x, parameters[2]};
  if (m_shadowedFor == key) return &m_shadowed;
  const bool again = m_lastMorphCard == key;
  m_lastMorphCard = key;
  if (!again) return nullptr;
  m_shadowedFor.reset();
  if (m_shadowed.size() != m_backdrop.size()) m_shadowed = QImage(m_backdrop.size(), QImage::Format_ARGB32_Premultiplied);
  if (m_shadowed.isNull()) return nullptr;
  m_library.morphScreen(m_pool, source, m_backdrop, m_shadowed, nullptr, 0, parameters, nullptr);
  m_shadowedFor = key;
  return &m_shadowed;
}

}  // namespace render
