#pragma once

#include "ui/KitButton.h"

#include <QColor>

// The small white chip of shelf cards and of the pinned-screenshot toolbar: a
// 24-point circle with a symbol, or a 28-point pill with a short title that
// takes the width it is given. The widget keeps a margin around the chip for
// its shadow and its growth under the pointer.
class ShelfChipButton final : public KitButton {
  Q_OBJECT
public:
  enum class Shape { circle, pill };

  static constexpr int kMargin = 4;
  static constexpr qreal kCircleSide = 24;
  static constexpr qreal kPillHeight = 28;

  // A circle chip shows `symbol`; a pill chip shows `title`.
  ShelfChipButton(Shape shape, QString symbol, QString title, QString help, std::function<void()> action,
                  QWidget *parent = nullptr);

  [[nodiscard]] Shape shape() const { return m_shape; }
  [[nodiscard]] QString symbol() const { return m_symbol; }
  [[nodiscard]] QString title() const { return m_title; }
  [[nodiscard]] QString help() const { return m_help; }
  void setSymbol(const QString &symbol);
  void setHelp(const QString &help);
  // The chip itself, inside the widget's margin.
  [[nodiscard]] QRectF chipRect() const;

  // The label colour, 0x12141C.
  [[nodiscard]] static QColor ink();

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
  [[nodiscard]] QFont titleFont() const;

  Shape m_shape;
  QString m_symbol;
  QString m_title;
  QString m_help;
};
