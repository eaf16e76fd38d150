#pragma once

#include "ui/KitButton.h"

#include <functional>

class QPainter;

// A selectable preview tile: a picture at a fixed aspect ratio with a
// hairline outline that brightens under the pointer and an accent ring when
// it is the current choice. The picture is painted by `content` into the
// rectangle it is given (already clipped to the rounded corners).
class InspectorTile : public KitButton {
  Q_OBJECT
public:
  using Content = std::function<void(QPainter &painter, const QRectF &picture)>;

  static constexpr qreal kMargin = 2.5;
  static constexpr qreal kRingWidth = 2;

  InspectorTile(QString title, qreal aspectRatio, bool isSelected, std::function<void()> action, Content content,
                qreal cornerRadius, QWidget *parent = nullptr);

  void setSelected(bool selected);
  [[nodiscard]] bool isSelected() const { return m_isSelected; }
  void setContent(Content content);

  // The picture inside the tile: the largest rectangle of the aspect ratio
  // that fits the tile less its margin, centred.
  [[nodiscard]] QRectF pictureRect() const;
  [[nodiscard]] qreal cornerRadius() const { return m_cornerRadius; }
  // Opacity of the 0.5-point outline: 0.30 while hovered and enabled, 0.12 otherwise.
  [[nodiscard]] qreal outlineOpacity() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
  qreal m_aspectRatio;
  bool m_isSelected;
  Content m_content;
  qreal m_cornerRadius;
};

// The tile among the background colours that opens the colour panel: an
// eyedropper on a faint fill, selected whenever the background is a solid
// colour outside the built-in plain colours (the owner decides that and calls
// setSelected). A click opens the panel on `currentColor()`; every colour the
// panel then delivers first runs `onSelect`, then `colorChosen` with the
// colour in sRGB, made opaque.
class InspectorCustomBackgroundColorTile : public InspectorTile {
  Q_OBJECT
public:
  // Shows the shared colour panel on `current` and sends every change to `onChange`
  // until another caller presents it (the annotation inspector's panel bridge).
  using ColorPanelPresenter = std::function<void(const QColor &current, std::function<void(const QColor &)> onChange)>;

  InspectorCustomBackgroundColorTile(std::function<QColor()> currentColor, ColorPanelPresenter presentPanel,
                                     std::function<void()> onSelect, std::function<void(const QColor &)> colorChosen,
                                     QWidget *parent = nullptr);
};
