#pragma once

#include "shelf/OverlayCardAction.h"
#include "shelf/ShelfItem.h"

#include <map>
#include <QImage>
#include <QPointer>
#include <QWidget>

class CaptureShelf;
class QMenu;
class QTimer;
class ShelfChipButton;
class SpringAnimator;

// One card of the shelf column: the capture's thumbnail in a 168 × 118 rounded
// frame, its busy status or confirmation, the action chips while the pointer
// rests on it, a context menu with every action, a double-click that opens
// its editor, and a drag that hands its file to other applications. Every
// control calls one operation of the shelf with the card's id. The column
// paints the card's shadow. GUI thread.
class CaptureShelfCard final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 168;
  static constexpr int kHeight = 118;

  CaptureShelfCard(CaptureShelf &shelf, ShelfItem item, QWidget *parent = nullptr);
  ~CaptureShelfCard() override;

  [[nodiscard]] QUuid id() const { return m_item.id; }
  [[nodiscard]] const ShelfItem &item() const { return m_item; }
  // The card's copy of its item; the column passes each new one.
  void setItem(ShelfItem item);

  // The pointer is over the card, it is not dragged and the shelf is still.
  [[nodiscard]] bool showsHoverActions() const;
  [[nodiscard]] bool isDragged() const;
  // The chip of an action on the hover cover; none when the card does not offer it.
  [[nodiscard]] ShelfChipButton *chip(OverlayCardAction action) const;
  // The context menu as the card shows it (the caller owns it).
  [[nodiscard]] QMenu *makeContextMenu();

  // Opacity of the whole card, for the column's transitions.
  void setPresentationOpacity(double opacity);

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  enum class Overlay { none, activity, flash, actions, playBadge };

  [[nodiscard]] Overlay overlay() const;
  void refresh();
  void buildChips();
  void layoutChips();
  void updateChipStates();
  void perform(OverlayCardAction action);
  void perform(ShelfMenuEntry::Command command);
  void startDrag();
  void paintStatus(QPainter &painter, const QString &text, bool spinner);
  void paintPlayBadge(QPainter &painter);
  [[nodiscard]] const QImage &filledThumbnail();
  [[nodiscard]] const QImage &blurredThumbnail();
  [[nodiscard]] const QImage &restingFace();

  CaptureShelf &m_shelf;
  ShelfItem m_item;
  bool m_isHovered = false;
  double m_opacity = 1.0;
  std::optional<QPoint> m_pressAt;
  std::map<OverlayCardAction, ShelfChipButton *> m_chips;
  // The cover fades in and out; the last cover stays drawn while it fades.
  SpringAnimator *m_coverFade;
  Overlay m_shownOverlay = Overlay::none;
  QTimer *m_spinner;
  int m_spinnerStep = 0;
  QImage m_filled;
  QImage m_blurred;
  // The card with no cover, as drawn: the picture in its rounded shape with
  // its border. Kept, as stroking the border has the raster engine hand
  // hundreds of spans to other threads at every paint.
  QImage m_face;
  QColor m_faceBorder;
};
