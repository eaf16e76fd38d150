#pragma once

#include "ui/PictureOnWorker.h"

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
  void resizeEvent(QResizeEvent *event) override;

private:
  // What the card's picture is drawn for.
  struct PictureKey {
    QSize pixels;
    qreal ratio = 1;
    bool dark = false;
    bool operator==(const PictureKey &) const = default;
  };
  static QImage drawPicture(const PictureKey &key, QRectF card);
  static void paintCard(QPainter &painter, QRectF card, bool dark);

  qreal m_leadingMargin;
  QWidget *m_content;
  // The card as last drawn, shadow included: every repaint of a control on
  // it repaints the card under the control, and the shadow is a blur.
  QImage m_picture;
  PictureKey m_pictureKey;
  // The picture for the size the panel was last given, drawn on a worker
  // meanwhile: the blur is done by the time the window first paints.
  PictureOnWorker<PictureKey> m_coming;
};
