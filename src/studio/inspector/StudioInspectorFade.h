#pragma once

#include <QGraphicsEffect>

class QWidget;

// The inspector's scroll area with its last part fading out, as an opacity
// effect with a vertical opacity mask draws it: the widget is rendered into a
// transparent picture, the mask is applied to it, and the picture is drawn.
// It renders only the part being repainted (an opacity effect renders the
// whole widget for any repaint), with the same pixels there.
class StudioInspectorFade final : public QGraphicsEffect {
  Q_OBJECT
public:
  // `fadeStart` is where the fade begins, as a share of the widget's height.
  StudioInspectorFade(QWidget &widget, qreal fadeStart);

  // The opacity mask: black down to `fadeStart`, then transparent at the bottom.
  [[nodiscard]] const QBrush &mask() const { return m_mask; }
  // The part of the widget rendered by the last draw, in its coordinates.
  [[nodiscard]] QRect lastRendered() const { return m_lastRendered; }

protected:
  void draw(QPainter *painter) override;

private:
  QWidget &m_widget;
  QBrush m_mask;
  QRect m_lastRendered;
};
