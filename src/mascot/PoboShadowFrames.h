#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRgb>

#include <vector>

// The blurred shadows the mascot's windows drew last, by shape, radius, scale
// and colour: their animations repaint the same few shapes on every frame, so
// each is blurred once and drawn from here while it is in use. A frame not
// drawn for a while is given back (`releaseUnusedSince`): a balloon that has
// gone keeps none of its shadows. Times are seconds of the mascot's clock.
// Not thread-safe: one per painting thread.
class PoboShadowFrames {
public:
  static constexpr size_t kMaximumFrames = 48;
  static constexpr qsizetype kMaximumBytes = qsizetype(16) << 20;

  // The picture kept for these, marked used at `now`; null when none is kept.
  [[nodiscard]] const QImage *find(const QPainterPath &shape, double radius, qreal scale, QRgb color, double now);
  // Keeps `image` as the picture for these, first; the least recently used
  // go while more than kMaximumFrames or kMaximumBytes are kept.
  const QImage &insert(const QPainterPath &shape, double radius, qreal scale, QRgb color, QImage image, double now);
  // Drops every frame last used before `cutoff`.
  void releaseUnusedSince(double cutoff);

  [[nodiscard]] size_t count() const { return m_frames.size(); }
  [[nodiscard]] qsizetype bytes() const { return m_bytes; }
  // When the least recently used frame was drawn last; 0 when none is kept.
  [[nodiscard]] double oldestUse() const { return m_frames.empty() ? 0 : m_frames.back().lastUse; }

private:
  struct Frame {
    QPainterPath shape;
    double radius = 0;
    qreal scale = 1;
    QRgb color = 0;
    QImage image;
    double lastUse = 0;
  };

  std::vector<Frame> m_frames;  // most recently used first
  qsizetype m_bytes = 0;
};
