#pragma once

#include "shelf/CaptureShelfMetrics.h"

#include <QWidget>

#include <functional>
#include <optional>

class UserDefaults;

// The tab on the screen edge of a tucked shelf with the number of cards: a
// click opens the shelf, a drag moves the tab along the edge, and where it
// was let go is kept in "captureShelfHandlePosition".
class CaptureShelfHandle final : public QWidget {
  Q_OBJECT
public:
  inline static const QString kPositionKey = QStringLiteral("captureShelfHandlePosition");

  CaptureShelfHandle(UserDefaults &defaults, std::function<void()> action, QWidget *parent = nullptr);

  void setCount(qsizetype count);
  void setLeft(bool isLeft);
  // The height of the panel along which the tab moves.
  void setTrackHeight(double height);
  // The tab's top within the track: its stored place, or where a drag holds it.
  [[nodiscard]] double tabTop() const;
  // The stored place, 0 at the top of the travel and 1 at the bottom.
  [[nodiscard]] double storedPosition() const;
  [[nodiscard]] bool isDragging() const { return m_drag && m_drag->dragTop(); }
  // The tab's shape in this widget's coordinates.
  [[nodiscard]] QPainterPath tabShape() const;

  static constexpr int kWidgetWidth = int(CaptureShelfHandleGeometry::kHoveredWidth + CaptureShelfHandleGeometry::kEdgeInset);

Q_SIGNALS:
  void tabMoved();

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  [[nodiscard]] QRectF tabRect() const;

  UserDefaults &m_defaults;
  std::function<void()> m_action;
  qsizetype m_count = 0;
  bool m_isLeft = false;
  bool m_isHovered = false;
  double m_trackHeight = 0;
  QPointF m_pressAt;
  std::optional<CaptureShelfHandleDrag> m_drag;
};
