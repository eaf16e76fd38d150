#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

// The dimmed cover of one screen on which an area to record is dragged out:
// a clear hole with a white outline and the area's size in pixels beside it.
class RecordingAreaSelectionWindow final : public QWidget {
  Q_OBJECT
public:
  // `pixelScale`: pixels per point along each axis, for the size badge.
  explicit RecordingAreaSelectionWindow(QSizeF pixelScale, QWidget *parent = nullptr);
  ~RecordingAreaSelectionWindow() override;

  // Installs the window as the area selection presenter's view.
  static void install();

  // A rectangle in this window's coordinates, or nothing when cancelled.
  std::function<void(QRectF)> onSelect;
  std::function<void()> onCancel;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void cancel();

  QSizeF m_pixelScale;
  std::optional<QPointF> m_startPoint;
  std::optional<QPointF> m_currentPoint;
};
