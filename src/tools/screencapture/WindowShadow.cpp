#include "WindowShadow.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace WindowShadow {

namespace {

constexpr int kBlurRadius = 14;   // pixels of each of three box passes
constexpr int kOffsetY = 12;      // the light comes from above
constexpr int kShadowAlpha = 110;

// One horizontal box-blur pass over the alpha of every row, then the same
// down the columns. Three passes approach a Gaussian.
void boxBlurAlpha(std::vector<int> &alpha, int width, int height, int radius) {
  std::vector<int> line(size_t(std::max(width, height)));
  const int span = 2 * radius + 1;
  const auto pass = [&](int count, int length, auto at) {
    for (int c = 0; c < count; ++c) {
      int sum = 0;
      for (int i = -radius; i <= radius; ++i) sum += alpha[at(c, std::clamp(i, 0, length - 1))];
      for (int i = 0; i < length; ++i) {
        line[size_t(i)] = sum / span;
        sum += alpha[at(c, std::min(i + radius + 1, length - 1))] - alpha[at(c, std::max(i - radius, 0))];
      }
      for (int i = 0; i < length; ++i) alpha[at(c, i)] = line[size_t(i)];
    }
  };
  pass(height, width, [width](int row, int x) { return size_t(row) * size_t(width) + size_t(x); });
  pass(width, height, [width](int column, int y) { return size_t(y) * size_t(width) + size_t(column); });
}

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

  std::vector<int> alpha(size_t(width) * size_t(height), 0);
  const QRect outline(m.left(), m.top() + kOffsetY, window.width(), window.height());
  for (int y = outline.top(); y <= outline.bottom(); ++y)
    std::fill_n(alpha.begin() + qsizetype(y) * width + outline.left(), outline.width(), kShadowAlpha);
  for (int i = 0; i < 3; ++i) boxBlurAlpha(alpha, width, height, kBlurRadius);

  QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    auto *row = reinterpret_cast<QRgb *>(canvas.scanLine(y));
    for (int x = 0; x < width; ++x) row[x] = qRgba(0, 0, 0, alpha[size_t(y) * size_t(width) + size_t(x)]);
  }
  QPainter painter(&canvas);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(m.left(), m.top(), window);
  painter.end();
  return canvas.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace WindowShadow
