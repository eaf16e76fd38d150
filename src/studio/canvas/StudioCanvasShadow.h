#pragma once

#include "ui/PictureOnWorker.h"

#include <QImage>
#include <QSize>

class QPainter;

// The drop shadow under the Studio's canvas, kept per canvas size, pixel
// ratio and appearance. Blurring a whole canvas-sized mask costs tens of
// milliseconds; a new size instead stretches the straight middle of a small
// blurred shadow, which gives the same pixels, since away from the corners
// the blur of a rectangle's edge is the same all along it (at a pixel ratio
// of 1; other ratios are blurred in full, once per size).
class StudioCanvasShadow {
public:
  // The picture reaches this far around the canvas on every side, in points.
  static constexpr int kMargin = 30;

  // The shadow of a canvas of `size` points, to be drawn kMargin points above
  // and left of the canvas's corner.
  [[nodiscard]] const QImage &picture(QSize size, qreal pixelRatio, bool isDark);
  // Has a worker make the picture for these, for picture() to take: called
  // when the canvas gets a new size, the work is done by the next paint.
  void prepare(QSize size, qreal pixelRatio, bool isDark);
  // The same picture blurred in full.
  [[nodiscard]] static QImage drawn(QSize size, qreal pixelRatio, bool isDark);

private:
  struct Key {
    QSize size;
    qreal pixelRatio = 0;
    bool isDark = false;
    bool operator==(const Key &) const = default;
  };
  // The picture for `key`, stretched from `source` when that is the small
  // shadow of the key's ratio and appearance (else drawn anew).
  static QImage compose(const Key &key, const QImage &source);
  [[nodiscard]] static Key sourceKey(const Key &key);

  Key m_key;
  QImage m_picture;
  Key m_sourceKey;
  QImage m_source;
  PictureOnWorker<Key> m_coming;
};
