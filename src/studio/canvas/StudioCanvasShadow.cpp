#include "StudioCanvasShadow.h"

#include "ui/Drawing.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr qreal kBlurRadius = 14;
const QPointF kOffset(0, 5);
// The small shadow's canvas side, in points: its middle lies further from
// the corners than the blur reaches.
constexpr int kSourceSide = 96;

// Device column (or row) of the small picture taken for each one of the large.
struct Stretch {
  int middle = 0;  // the first repeated index of the small picture
  int repeats = 0; // how many more times it is repeated in the large one
  [[nodiscard]] int source(int index) const {
    if (index <= middle) return index;
    return index <= middle + repeats ? middle : index - repeats;
  }
};

}  // namespace

QImage StudioCanvasShadow::drawn(QSize size, qreal pixelRatio, bool isDark) {
  QImage image((QSizeF(size) + QSizeF(2 * kMargin, 2 * kMargin)).toSize() * pixelRatio,
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(pixelRatio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  Drawing::shadow(painter, Drawing::continuousRoundedRect(QRectF(QPointF(kMargin, kMargin), QSizeF(size)), 0),
                  QColor::fromRgbF(0, 0, 0, isDark ? 0.45f : 0.16f), kBlurRadius, kOffset);
  return image;
}

StudioCanvasShadow::Key StudioCanvasShadow::sourceKey(const Key &key) {
  return Key{QSize(kSourceSide, kSourceSide), key.pixelRatio, key.isDark};
}

QImage StudioCanvasShadow::compose(const Key &key, const QImage &source) {
  const QSize size = key.size;
  const qreal pixelRatio = key.pixelRatio;
  // Other pixel ratios place the blurred picture by fractions of a pixel, and
  // a canvas smaller than the small shadow has no straight middle: both are
  // blurred in full.
  if (pixelRatio != 1 || size.width() < kSourceSide || size.height() < kSourceSide)
    return drawn(size, pixelRatio, key.isDark);
  const QSize sourceSize = sourceKey(key).size;
  const QImage small = source.isNull() ? drawn(sourceSize, pixelRatio, key.isDark) : source;
  const QSize pixels = (QSizeF(size) + QSizeF(2 * kMargin, 2 * kMargin)).toSize() * pixelRatio;
  const Stretch across{int((kMargin + sourceSize.width() / 2) * pixelRatio),
                       int(std::lround((size.width() - sourceSize.width()) * pixelRatio))};
  const Stretch down{int((kMargin + sourceSize.height() / 2) * pixelRatio),
                     int(std::lround((size.height() - sourceSize.height()) * pixelRatio))};
  if (pixels.width() != small.width() + across.repeats || pixels.height() != small.height() + down.repeats)
    return drawn(size, pixelRatio, key.isDark);
  QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(pixelRatio);
  const int leading = across.middle + 1;
  const int trailing = small.width() - leading;
  for (int y = 0; y < pixels.height(); ++y) {
    const auto *from = reinterpret_cast<const QRgb *>(small.constScanLine(down.source(y)));
    auto *to = reinterpret_cast<QRgb *>(picture.scanLine(y));
    std::memcpy(to, from, std::size_t(leading) * sizeof(QRgb));
    std::fill(to + leading, to + leading + across.repeats, from[across.middle]);
    std::memcpy(to + leading + across.repeats, from + leading, std::size_t(trailing) * sizeof(QRgb));
  }
  return picture;
}

const QImage &StudioCanvasShadow::picture(QSize size, qreal pixelRatio, bool isDark) {
  const Key key{size, pixelRatio, isDark};
  if (key == m_key && !m_picture.isNull()) return m_picture;
  m_key = key;
  if (m_coming.isFor(key)) {
    m_picture = m_coming.take();
    return m_picture;
  }
  const Key small = sourceKey(key);
  const bool stretches = pixelRatio == 1 && size.width() >= kSourceSide && size.height() >= kSourceSide;
  if (stretches && (!(small == m_sourceKey) || m_source.isNull())) {
    m_source = drawn(small.size, pixelRatio, isDark);
    m_sourceKey = small;
  }
  m_picture = compose(key, small == m_sourceKey ? m_source : QImage());
  return m_picture;
}

void StudioCanvasShadow::prepare(QSize size, qreal pixelRatio, bool isDark) {
  const Key key{size, pixelRatio, isDark};
  if (size.isEmpty() || (key == m_key && !m_picture.isNull())) return;
  const QImage source = sourceKey(key) == m_sourceKey ? m_source : QImage();
  m_coming.start(key, [key, source] { return compose(key, source); });
}
