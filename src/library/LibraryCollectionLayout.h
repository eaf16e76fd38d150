#pragma once

#include "library/CaptureLibraryItem.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

// The geometry of the library's collection: a grid of equal tiles that fills
// the width with as many columns as fit (never fewer than two), or a list of
// full-width rows. Frames are in the collection's coordinates, y downwards,
// ordered by item, and their bottom edges never decrease with the index.
// A plain value; any thread.
class LibraryCollectionLayout {
public:
  CaptureLibraryLayout displayLayout = CaptureLibraryLayout::grid;
  int itemCount = 0;

  // Width used when the collection has no scroll area to measure.
  static constexpr qreal kFallbackWidth = 800;
  static constexpr qreal kMinimumWidth = 200;

  // Sets the geometry for `width` (at least 200). Frames are computed when
  // asked, so neither this nor a change of the count costs per item.
  void prepare(qreal width);

  // Every frame, in order (made on each call: for checks, not for painting).
  [[nodiscard]] std::vector<QRectF> frames() const;
  [[nodiscard]] QSizeF contentSize() const;
  [[nodiscard]] qreal preparedWidth() const { return m_preparedWidth; }
  // Only a change of width needs new frames; height and origin alone do not.
  [[nodiscard]] bool shouldInvalidate(qreal newWidth) const { return newWidth != m_preparedWidth; }
  // Indices of the frames that intersect `rect` (touching edges do not count), in order.
  [[nodiscard]] std::vector<int> itemsIn(const QRectF &rect) const;
  // The frame of item `index`, or nothing outside the frames.
  [[nodiscard]] std::optional<QRectF> frame(int index) const;
  // Columns of the grid (1 for the list) at the prepared width.
  [[nodiscard]] int columns() const { return m_columns; }

  [[nodiscard]] static std::vector<QRectF> gridFrames(qreal width, int count, int *columns = nullptr);
  [[nodiscard]] static std::vector<QRectF> listFrames(qreal width, int count);

private:
  [[nodiscard]] QRectF frameAt(int index) const;

  qreal m_preparedWidth = -1;
  int m_columns = 1;
  // The prepared geometry: cell size, the first cell's origin and the pitch between rows and columns.
  QSizeF m_cell;
  QPointF m_origin;
  qreal m_rowPitch = 0;
  qreal m_columnPitch = 0;
  qreal m_bottomInset = 0;
};
