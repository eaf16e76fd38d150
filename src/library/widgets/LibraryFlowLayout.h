#pragma once

#include <QLayout>
#include <QList>

#include <vector>

// A layout that wraps its children into rows, left to right, each child at its
// ideal size and centred vertically in its row; a child wider than the space
// stands alone in its row. Nothing is cached between passes.
class LibraryFlowLayout final : public QLayout {
public:
  struct Row {
    std::vector<int> indices;
    qreal width = 0;
    qreal height = 0;
  };

  explicit LibraryFlowLayout(qreal spacing, QWidget *parent = nullptr);
  ~LibraryFlowLayout() override;

  // The rows for children of `sizes` in a width of `width` (unbounded when negative).
  [[nodiscard]] static std::vector<Row> rows(qreal width, const std::vector<QSizeF> &sizes, qreal spacing);
  // Height of those rows with `spacing` between them; 0 without rows.
  [[nodiscard]] static qreal height(const std::vector<Row> &rows, qreal spacing);

  void addItem(QLayoutItem *item) override;
  [[nodiscard]] int count() const override { return int(m_items.size()); }
  [[nodiscard]] QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
  QLayoutItem *takeAt(int index) override;
  [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSize() const override;
  void setGeometry(const QRect &rect) override;

private:
  [[nodiscard]] std::vector<QSizeF> childSizes() const;
  qreal m_spacing;
  QList<QLayoutItem *> m_items;
};
