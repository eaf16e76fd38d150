#include "PoboShadowFrames.h"

#include <algorithm>

const QImage *PoboShadowFrames::find(const QPainterPath &shape, double radius, qreal scale, QRgb color, double now) {
  for (auto it = m_frames.begin(); it != m_frames.end(); ++it) {
    if (it->radius != radius || it->scale != scale || it->color != color || it->shape != shape) continue;
    if (it != m_frames.begin()) std::rotate(m_frames.begin(), it, it + 1);
    m_frames.front().lastUse = now;
    return &m_frames.front().image;
  }
  return nullptr;
}

const QImage &PoboShadowFrames::insert(const QPainterPath &shape, double radius, qreal scale, QRgb color, QImage image,
                                       double now) {
  m_bytes += image.sizeInBytes();
  m_frames.insert(m_frames.begin(), Frame{shape, radius, scale, color, std::move(image), now});
  while (m_frames.size() > 1 && (m_frames.size() > kMaximumFrames || m_bytes > kMaximumBytes)) {
    m_bytes -= m_frames.back().image.sizeInBytes();
    m_frames.pop_back();
  }
  return m_frames.front().image;
}

void PoboShadowFrames::releaseUnusedSince(double cutoff) {
  // Most recently used first: the ones to drop are at the end.
  while (!m_frames.empty() && m_frames.back().lastUse < cutoff) {
    m_bytes -= m_frames.back().image.sizeInBytes();
    m_frames.pop_back();
  }
  if (m_frames.empty()) m_frames.shrink_to_fit();
}
