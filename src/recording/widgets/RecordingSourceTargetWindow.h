#pragma once

#include "recording/RecordingSourceTargetPresenter.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class InputMonitor;
class QImage;

// The clear cover of one screen while a display or window to record is
// pointed at: the target's tinted outline and, on the screen holding most
// of it, a card with its name, size and a "Start Recording" pill. Every
// pointer event on it goes to the targeting presenter.
class RecordingSourceTargetWindow final : public QWidget {
  Q_OBJECT
public:
  // `screenFrame`: this screen's frame in the presenter's space.
  RecordingSourceTargetWindow(RecordingSourceTargetPresenter &presenter, QRectF screenFrame, QWidget *parent = nullptr);
  // Where no compositor blends windows, the screen as it was shows through.
  void setBackdrop(QPixmap backdrop) { m_backdrop = std::move(backdrop); }
  [[nodiscard]] QRectF screenFrame() const { return m_screenFrame; }

  // The icon a window carries (_NET_WM_ICON), the size nearest 128 pixels.
  [[nodiscard]] static QImage windowIcon(quint32 window);

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void paintCard(QPainter &painter, const QRectF &visible);

  RecordingSourceTargetPresenter &m_presenter;
  QRectF m_screenFrame;
  QPixmap m_backdrop;
  // A release commits only after a press on the cover itself.
  bool m_pressed = false;
};

// The screens, the window stack, the pointer and the window icons of the X session.
class RecordingSourceTargetDesktop final : public RecordingSourceTargetPresenter::Desktop {
public:
  [[nodiscard]] QList<RecordingSourceTargetPresenter::Screen> screens() const override;
  [[nodiscard]] QList<WindowList::Window> windowStack() const override;
  [[nodiscard]] std::optional<QPointF> currentPointer() const override;
  [[nodiscard]] QImage icon(const WindowList::Window &window) const override;
};

// The covers of every screen and the Esc key while a display or window is
// pointed at; what is up closes with it.
class RecordingSourceTargetCovers final : public RecordingSourceTargetPresenter::Overlay {
public:
  RecordingSourceTargetCovers() = default;
  ~RecordingSourceTargetCovers() override;
  RecordingSourceTargetCovers(const RecordingSourceTargetCovers &) = delete;
  RecordingSourceTargetCovers &operator=(const RecordingSourceTargetCovers &) = delete;

  void show(RecordingSourceTargetPresenter &presenter) override;
  void hide() override;

private:
  QList<QPointer<RecordingSourceTargetWindow>> m_panels;
  QPointer<InputMonitor> m_escape;
};
