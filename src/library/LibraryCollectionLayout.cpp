#include "LibraryCollectionLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kGridSideInset = 20;
constexpr qreal kGridSpacing = 16;
constexpr qreal kGridTopInset = 8;
constexpr qreal kGridRowSpacing = 14;
constexpr qreal kGridBottomInset = 20;
constexpr qreal kGridThumbnailRatio = 1.45;
constexpr qreal kListSideInset = 12;
constexpr qreal kListRowHeight = 42;
constexpr qreal kListRowPitch = 44;
constexpr qreal kListTopInset = 2;
constexpr qreal kListBottomInset = 12;

}  // namespace

std::vector<QRectF> LibraryCollectionLayout::gridFrames(qreal width, int count, int *columns) {
  const qreal usable = width - 2 * kGridSideInset;
  const int columnCount = std::max(2, int(std::floor((usable + kGridSpacing) / (170 + kGridSpacing))));
  if (columns) *columns = columnCount;
  std::vector<QRectF> frames;
  if (count <= 0) return frames;
  const qreal tile = std::floor((usable - (columnCount - 1) * kGridSpacing) / columnCount);
  // The thumbnail spans the tile less 12 of padding at 1.45 : 1; 53 more hold the caption.
  const qreal height = std::round((tile - 12) / kGridThumbnailRatio) + 41 + 12;
  frames.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const int column = i % columnCount;
    const int row = i / columnCount;
    frames.emplace_back(kGridSideInset + column * (tile + kGridSpacing), kGridTopInset + row * (height + kGridRowSpacing),
                        tile, height);
  }
  return frames;
}

std::vector<QRectF> LibraryCollectionLayout::listFrames(qreal width, int count) {
  std::vector<QRectF> frames;
  frames.reserve(size_t(std::max(0, count)));
  for (int i = 0; i < count; ++i)
    frames.emplace_back(kListSideInset, kListTopInset + kListRowPitch * i, width - 2 * kListSideInset, kListRowHeight);
  return frames;
}

void LibraryCollectionLayout::prepare(qreal width) {
  const qreal w = std::max(width, kMinimumWidth);
  m_preparedWidth = w;
  const bool grid = displayLayout == CaptureLibraryLayout::grid;
  m_columns = 1;
  m_frames = grid ? gridFrames(w, itemCount, &m_columns) : listFrames(w, itemCount);
  const qreal bottomInset = grid ? kGridBottomInset : kListBottomInset;
  m_contentSize = QSizeF(w, (m_frames.empty() ? 0 : m_frames.back().bottom()) + bottomInset);
}

std::vector<int> LibraryCollectionLayout::itemsIn(const QRectF &rect) const {
  std::vector<int> found;
  if (m_frames.empty()) return found;
  // The first frame whose bottom edge reaches the top of the rectangle.
  size_t low = 0;
  size_t high = m_frames.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (rect.top() > m_frames[middle].bottom())
      low = middle + 1;
    else
      high = middle;
  }
  for (size_t i = low; i < m_frames.size(); ++i) {
    const QRectF &frame = m_frames[i];
    if (frame.top() > rect.bottom()) break;
    if (frame.intersects(rect)) found.push_back(int(i));
  }
  return found;
}

std::optional<QRectF> LibraryCollectionLayout::frame(int index) const {
  if (index < 0 || size_t(index) >= m_frames.size()) return std::nullopt;
  return m_frames[size_t(index)];
}
