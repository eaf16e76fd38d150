#include "WindowShadow.h"

#include "platform/BoxBlur.h"

#include <QPainter>

#include <algorithm>

namespace WindowShadow {

namespace {

constexpr int kBlurRadius = 14;   // pixels of each of three box passes
constexpr int kOffsetY = 12;      // the light comes from above
constexpr int kShadowAlpha = 110;

}  // namespace

QMargins margins() {
  const int reach = 3 * kBlurRadius;
  return QMargins(reach, reach - kOffsetY, reach, reach + kOffsetY);
}

QImage withShadow(const QImage &window) {
  if (window.isNull()) return {};
  const QMargins m = margins();
  const int width = window.width() + m.left() + m.right();
  const int height = window.height() + m.top() + m.bottom();

  QImage alpha(width, height, QImage::Format_Alpha8);
  alpha.fill(0);
  const QRect outline(m.left(), m.top() + kOffsetY, window.width(), window.height());
  for (int y = outline.top(); y <= outline.bottom(); ++y)
    std::fill_n(alpha.scanLine(y) + outline.left(), outline.width(), uchar(kShadowAlpha));
  BoxBlur::blur(alpha, kBlurRadius, BoxBlur::Rounding::down);

  QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    const uchar *shade = alpha.constScanLine(y);
    auto *row = reinterpret_cast<QRgb *>(canvas.scanLine(y));
    for (int x = 0; x < width; ++x) row[x] = qRgba(0, 0, 0, shade[x]);
  }
  QPainter painter(&canvas);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(m.left(), m.top(), window);
  painter.end();
  return canvas.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace WindowShadow
