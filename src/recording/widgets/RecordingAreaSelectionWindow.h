#pragma once

#include "recording/RecordingAreaSelectionPresenter.h"

#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

// The dimmed cover of one screen on which an area to record is dragged out:
// a clear hole with a white outline and the area's size in pixels beside it.
class RecordingAreaSelectionWindow final : public QWidget {
  Q_OBJECT
public:
  // `pixelScale`: pixels per point along each axis, for the size badge.
  explicit RecordingAreaSelectionWindow(QSizeF pixelScale, QWidget *parent = nullptr);
  // Where no compositor blends windows, the screen as it was is painted
  // under the dimming, so that the user still sees what to select.
  void setBackdrop(QPixmap backdrop) { m_backdrop = std::move(backdrop); }
  // Whether a compositing manager runs on the X screen.
  [[nodiscard]] static bool compositorRuns();
  ~RecordingAreaSelectionWindow() override;

Q_SIGNALS:
  // A rectangle in this window's coordinates was dragged out.
  void selected(QRectF area);
  // Esc, or a click without a drag.
  void cancelled();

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
  QPixmap m_backdrop;
  std::optional<QPointF> m_startPoint;
  std::optional<QPointF> m_currentPoint;
};

// The one selection window, made on the display each selection asks for and
// closed with it.
class RecordingAreaSelectionScreens final : public RecordingAreaSelectionView {
public:
  RecordingAreaSelectionScreens() = default;
  ~RecordingAreaSelectionScreens() override;
  RecordingAreaSelectionScreens(const RecordingAreaSelectionScreens &) = delete;
  RecordingAreaSelectionScreens &operator=(const RecordingAreaSelectionScreens &) = delete;

  bool show(quint32 displayID, RecordingAreaSelectionPresenter &presenter) override;
  void hide() override;

private:
  QPointer<RecordingAreaSelectionWindow> m_window;
};
