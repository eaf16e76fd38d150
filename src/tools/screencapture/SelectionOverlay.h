#pragma once

#include <QImage>
#include <QWidget>

class QTimer;

// A frameless, unmanaged window over all displays showing a frozen picture of
// the screen, with the keyboard and the pointer grabbed. Escape or a right
// click cancels. Subclasses paint the selection on top and report it in root
// pixels.
class SelectionOverlay : public QWidget {
  Q_OBJECT
public:
  // `frozen` is the whole root window, in pixels.
  explicit SelectionOverlay(QImage frozen, QWidget *parent = nullptr);
  ~SelectionOverlay() override;

  // Shows the overlay over the whole screen and takes the keyboard and pointer.
  void present();

Q_SIGNALS:
  // In root pixel coordinates, inside the frozen picture.
  void selected(QRect area);
  void cancelled();

protected:
  [[nodiscard]] const QImage &frozen() const { return m_frozen; }
  // Between widget coordinates and root pixels.
  [[nodiscard]] QPoint toPixels(QPointF widgetPoint) const;
  [[nodiscard]] QRectF toWidget(const QRect &pixels) const;

  // The frozen picture under a dimming veil, with `clear` (root pixels) left undimmed.
  void paintFrozen(QPainter &painter, const QRect &clear, int veilAlpha) const;
  // A rounded label with the text beside `anchor` (widget coordinates), kept on screen.
  void paintBadge(QPainter &painter, const QString &text, QPointF anchor) const;
  // The same label in the middle of `area` (widget coordinates).
  void paintCentredBadge(QPainter &painter, const QString &text, const QRectF &area) const;
  // What the overlay is for and how to leave it, at the top of the screen
  // the pointer is on: the mode in bold, then the instruction.
  void paintHint(QPainter &painter, const QString &mode, const QString &instruction) const;
  // The hint's rectangle (widget coordinates) around text of `contentWidth`
  // on the screen holding `pointer`.
  [[nodiscard]] QRectF hintRect(qreal contentWidth, QPointF pointer) const;

  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  void tryGrab();

  QImage m_frozen;
  QTimer *m_grabRetry = nullptr;
  int m_grabAttempts = 0;
  bool m_keyboardGrabbed = false;
  bool m_pointerGrabbed = false;
};
