#pragma once

#include <QPixmap>
#include <QRectF>
#include <QWidget>

class QImage;
class RecordingBarPresenter;
class RecordingStarter;
class RecordingSourceTargetPresenter;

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

  // Installs the panels, the screens, the window stack, the pointer, the
  // window icons and the Esc key for `presenter`, hands its commits to
  // `capture` and closes the bar's teleprompter through `bar`.
  static void install(RecordingSourceTargetPresenter &presenter, RecordingStarter &starter, RecordingBarPresenter &bar);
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
