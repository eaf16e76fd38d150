#pragma once

#include "desktop/GlimmoraPreferences.h"

#include <QList>
#include <QPointer>
#include <QRegion>
#include <QUuid>
#include <QWidget>

class CaptureShelf;
class CaptureShelfCard;
class CaptureShelfHandle;
class CaptureShelfHeader;
class QTimer;
class SpringAnimator;
class UserDefaults;

// The whole content of the shelf panel: a transparent area as tall as the
// screen's free area in which the column of cards stands at the bottom of the
// screen edge, newest on top. Over the column a header offers "Clear All" and
// tucking; a tucked shelf slides its column out of sight and leaves a tab on
// the edge. The view tells the shelf how many cards fit, keeps the panel's
// shape to what it shows (so clicks elsewhere reach the windows below) and
// paints the cards' shadows. GUI thread.
class CaptureShelfView final : public QWidget {
  Q_OBJECT
public:
  CaptureShelfView(CaptureShelf &shelf, UserDefaults &defaults, QWidget *parent = nullptr);
  ~CaptureShelfView() override;

  [[nodiscard]] PreviewOverlayPosition position() const { return m_position; }
  // The cards shown, newest first (cards on their way out are left out).
  [[nodiscard]] QList<CaptureShelfCard *> cards() const;
  [[nodiscard]] CaptureShelfCard *card(const QUuid &id) const;
  [[nodiscard]] CaptureShelfHeader *header() const { return m_header; }
  [[nodiscard]] CaptureShelfHandle *handle() const { return m_handle; }
  [[nodiscard]] bool isHeaderShown() const;
  [[nodiscard]] bool isHandleShown() const;
  [[nodiscard]] bool isColumnHovered() const { return m_isColumnHovered; }
  // True when nothing moves.
  [[nodiscard]] bool isSettled() const;
  // What the panel shows and takes clicks on, in the view's coordinates.
  [[nodiscard]] QRegion shownRegion() const;

  // The pointer entered or left the column (cards and header), with a grace
  // time of 0.22 s on leaving.
  void setColumnHovered(bool hovering);

Q_SIGNALS:
  // The edge setting changed: the panel moves to the other edge.
  void positionChanged();
  // What the panel shows changed shape.
  void shownRegionChanged();

protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  struct CardSlot {
    QPointer<CaptureShelfCard> card;
    SpringAnimator *y = nullptr;
    SpringAnimator *presence = nullptr;
    bool isLeaving = false;
  };

  void reconcileCards();
  void updateTargets();
  void relayout();
  void readPosition();
  [[nodiscard]] double cardTargetY(qsizetype index, qsizetype count) const;
  [[nodiscard]] double columnLeft() const;
  [[nodiscard]] QRectF columnRect() const;
  [[nodiscard]] bool showsHeader() const;
  void watchHover(QWidget *widget);

  CaptureShelf &m_shelf;
  UserDefaults &m_defaults;
  PreviewOverlayPosition m_position = PreviewOverlayPosition::right;
  QList<CardSlot> m_slots;
  CaptureShelfHeader *m_header;
  CaptureShelfHandle *m_handle;
  SpringAnimator *m_columnOffset;
  SpringAnimator *m_headerPresence;
  SpringAnimator *m_handlePresence;
  QTimer *m_hoverEnd;
  bool m_isColumnHovered = false;
  bool m_hasEntered = false;
  int m_laidOutHeight = -1;
  // The rounded outline of a card of the last size asked, at the origin: the
  // cards move on every frame of the shelf's motion but keep their size.
  mutable QSize m_cardShapeSize;
  mutable QRegion m_cardShape;
};
