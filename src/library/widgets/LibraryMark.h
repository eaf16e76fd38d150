#pragma once

#include "ui/DynamicColor.h"

#include <QWidget>

#include <optional>

// The library's mark: three rounded corner brackets in the foreground colour
// and a green dot in the fourth corner, in a square of `size` points. Hidden
// from accessibility.
class LibraryMark : public QWidget {
  Q_OBJECT
public:
  // `foreground` colours the brackets (the label colour when absent); the dot is always the palette's dot.
  explicit LibraryMark(qreal size, std::optional<DynamicColor> foreground = std::nullopt, QWidget *parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  qreal m_size;
  std::optional<DynamicColor> m_foreground;
};
