#pragma once

#include "ui/DynamicColor.h"
#include "ui/KitButton.h"

#include <QFont>

// An empty tile that adds something: a dashed rounded outline at a fixed
// aspect ratio with a plus in its middle. The whole rounded rectangle takes
// clicks, its empty middle included.
class AnnotationDashedAddTile final : public KitButton {
  Q_OBJECT
public:
  struct Look {
    qreal aspectRatio = 1.35;
    qreal lineWidth = 1.2;
    DynamicColor lineColor;
    qreal symbolSize = 13;
    QFont::Weight symbolWeight = QFont::DemiBold;
    DynamicColor symbolColor;
  };
  static constexpr qreal kMargin = 2.5;
  static constexpr qreal kCornerRadius = 8;

  AnnotationDashedAddTile(Look look, QString help, std::function<void()> action, QWidget *parent = nullptr);

  [[nodiscard]] QRectF outlineRect() const;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
  Look m_look;
};
