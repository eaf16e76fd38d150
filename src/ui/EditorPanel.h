#pragma once

#include <QImage>
#include <QWidget>

// The rounded card that holds an editor's side panel: the content at a fixed
// width and the full height offered, on the editor panel colour with a hairline
// border, a bright edge along its top and a soft shadow; 8 points of margin at
// the top, bottom and trailing edge and `leadingMargin` at the leading edge.
class EditorPanel : public QWidget {
  Q_OBJECT
public:
  static constexpr qreal kCornerRadius = 18;
  static constexpr int kMargin = 8;

  EditorPanel(qreal width, qreal leadingMargin, QWidget *content, QWidget *parent = nullptr);

  [[nodiscard]] QWidget *content() const { return m_content; }
  // The card, inside the margins.
  [[nodiscard]] QRectF cardRect() const;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void paintCard(QPainter &painter, bool dark) const;

  qreal m_leadingMargin;
  QWidget *m_content;
  // The card as last drawn, shadow included: every repaint of a control on
  // it repaints the card under the control, and the shadow is a blur.
  QImage m_picture;
  bool m_pictureDark = false;
};
