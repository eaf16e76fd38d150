#pragma once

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
  qreal m_leadingMargin;
  QWidget *m_content;
};
