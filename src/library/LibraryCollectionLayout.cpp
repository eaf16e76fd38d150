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

// The grid's columns and cell at `width`, shared by the prepared layout and the whole-list frames.
struct GridGeometry {
  int columns;
  qreal tile;
  qreal height;
};

GridGeometry gridGeometry(qreal width) {
  const qreal usable = width - 2 * kGridSideInset;
  const int columns = std::max(2, int(std::floor((usable + kGridSpacing) / (170 + kGridSpacing))));
  const qreal tile = std::floor((usable - (columns - 1) * kGridSpacing) / columns);
  // The thumbnail spans the tile less 12 of padding at 1.45 : 1; 53 more hold the caption.
  const qreal height = std::round((tile - 12) / kGridThumbnailRatio) + 41 + 12;
  return {columns, tile, height};
}

}  // namespace

std::vector<QRectF> LibraryCollectionLayout::gridFrames(qreal width, int count, int *columns) {
  const GridGeometry grid = gridGeometry(width);
  if (columns) *columns = grid.columns;
  std::vector<QRectF> frames;
  if (count <= 0) return frames;
  frames.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const int column = i % grid.columns;
    const int row = i / grid.columns;
    frames.emplace_back(kGridSideInset + column * (grid.tile + kGridSpacing),
                        kGridTopInset + row * (grid.height + kGridRowSpacing), grid.tile, grid.height);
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
  if (displayLayout == CaptureLibraryLayout::grid) {
    const GridGeometry grid = gridGeometry(w);
    m_columns = grid.columns;
    m_cell = QSizeF(grid.tile, grid.height);
    m_origin = QPointF(kGridSideInset, kGridTopInset);
    m_columnPitch = grid.tile + kGridSpacing;
    m_rowPitch = grid.height + kGridRowSpacing;
    m_bottomInset = kGridBottomInset;
  } else {
    m_columns = 1;
    m_cell = QSizeF(w - 2 * kListSideInset, kListRowHeight);
    m_origin = QPointF(kListSideInset, kListTopInset);
    m_columnPitch = 0;
    m_rowPitch = kListRowPitch;
    m_bottomInset = kListBottomInset;
  }
}

QRectF LibraryCollectionLayout::frameAt(int index) const {
  const int column = index % m_columns;
  const int row = index / m_columns;
  // The same arithmetic as the whole-list frames, so that both agree exactly.
  if (displayLayout == CaptureLibraryLayout::grid)
    return QRectF(m_origin.x() + column * m_columnPitch, m_origin.y() + row * m_rowPitch, m_cell.width(), m_cell.height());
  return QRectF(m_origin.x(), m_origin.y() + m_rowPitch * index, m_cell.width(), m_cell.height());
}

std::vector<QRectF> LibraryCollectionLayout::frames() const {
  std::vector<QRectF> all;
  if (m_preparedWidth < 0) return all;
  all.reserve(size_t(std::max(0, itemCount)));
  for (int i = 0; i < itemCount; ++i) all.push_back(frameAt(i));
  return all;
}

QSizeF LibraryCollectionLayout::contentSize() const {
  if (m_preparedWidth < 0) return {};
  return QSizeF(m_preparedWidth, (itemCount > 0 ? frameAt(itemCount - 1).bottom() : 0) + m_bottomInset);
}

std::vector<int> LibraryCollectionLayout::itemsIn(const QRectF &rect) const {
  std::vector<int> found;
  if (m_preparedWidth < 0 || itemCount <= 0 || m_rowPitch <= 0) return found;
  const int rows = (itemCount + m_columns - 1) / m_columns;
  // The rows the rectangle may reach, one more each side for edges; each frame is then checked.
  const int firstRow = std::clamp(int(std::floor((rect.top() - m_origin.y()) / m_rowPitch)) - 1, 0, rows - 1);
  const int lastRow = std::clamp(int(std::floor((rect.bottom() - m_origin.y()) / m_rowPitch)) + 1, 0, rows - 1);
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 0; column < m_columns; ++column) {
      const int index = row * m_columns + column;
      if (index >= itemCount) break;
      if (frameAt(index).intersects(rect)) found.push_back(index);
    }
  }
  return found;
}

std::optional<QRectF> LibraryCollectionLayout::frame(int index) const {
  if (index < 0 || index >= itemCount || m_preparedWidth < 0) return std::nullopt;
  return frameAt(index);
}
