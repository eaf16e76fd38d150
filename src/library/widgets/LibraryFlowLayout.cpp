#include "LibraryFlowLayout.h"

#include <QWidget>

#include <cmath>

LibraryFlowLayout::LibraryFlowLayout(qreal spacing, QWidget *parent) : QLayout(parent), m_spacing(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

LibraryFlowLayout::~LibraryFlowLayout() {
  while (QLayoutItem *item = takeAt(0)) delete item;
}

std::vector<LibraryFlowLayout::Row> LibraryFlowLayout::rows(qreal width, const std::vector<QSizeF> &sizes,
                                                            qreal spacing) {
  std::vector<Row> rows;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const QSizeF size = sizes[i];
    if (!rows.empty() && (width < 0 || width >= rows.back().width + spacing + size.width())) {
      Row &row = rows.back();
      row.indices.push_back(int(i));
      row.width += spacing + size.width();
      row.height = std::max(row.height, size.height());
    } else {
      rows.push_back({{int(i)}, size.width(), size.height()});
    }
  }
  return rows;
}

qreal LibraryFlowLayout::height(const std::vector<Row> &rows, qreal spacing) {
  if (rows.empty()) return 0;
  qreal total = spacing * qreal(rows.size() - 1);
  for (const Row &row : rows) total += row.height;
  return total;
}

void LibraryFlowLayout::addItem(QLayoutItem *item) { m_items.push_back(item); }

QLayoutItem *LibraryFlowLayout::takeAt(int index) {
  if (index < 0 || index >= m_items.size()) return nullptr;
  return m_items.takeAt(index);
}

std::vector<QSizeF> LibraryFlowLayout::childSizes() const {
  std::vector<QSizeF> sizes;
  for (QLayoutItem *item : m_items) sizes.emplace_back(item->isEmpty() ? QSize() : item->sizeHint());
  return sizes;
}

int LibraryFlowLayout::heightForWidth(int width) const {
  return int(std::ceil(height(rows(width, childSizes(), m_spacing), m_spacing)));
}

QSize LibraryFlowLayout::sizeHint() const {
  const auto all = rows(-1, childSizes(), m_spacing);
  return QSize(all.empty() ? 0 : int(std::ceil(all.front().width)), int(std::ceil(height(all, m_spacing))));
}

QSize LibraryFlowLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem *item : m_items) size = size.expandedTo(item->minimumSize());
  return size;
}

void LibraryFlowLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  const auto sizes = childSizes();
  qreal y = rect.top();
  for (const Row &row : rows(rect.width(), sizes, m_spacing)) {
    qreal x = rect.left();
    for (const int index : row.indices) {
      const QSizeF size = sizes[size_t(index)];
      m_items[index]->setGeometry(QRectF(QPointF(x, y + (row.height - size.height()) / 2), size).toRect());
      x += size.width() + m_spacing;
    }
    y += row.height + m_spacing;
  }
}
