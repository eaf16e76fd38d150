#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QPointF;

// An indeterminate progress indicator: a wheel of spokes fading behind the
// leading one, turning a step twelve times a second and only while it shows.
// Each step repaints only its own square; the style's busy bar repainted at
// every frame, and every repaint waits for the X server.
class ProgressSpinner final : public QWidget {
public:
  static constexpr int kSpokes = 12;
  static constexpr int kStepMilliseconds = 83;

  // `diameter` in points: 12 for a mini indicator, 32 for a regular one.
  explicit ProgressSpinner(int diameter, QWidget *parent = nullptr);

  [[nodiscard]] bool isTurning() const { return m_timer != 0; }
  [[nodiscard]] int step() const { return m_step; }

  // The wheel at `step` (0 to kSpokes - 1), the leading spoke at full `ink`.
  static void paint(QPainter &painter, const QPointF &centre, double radius, int step, const QColor &ink);

protected:
  void paintEvent(QPaintEvent *event) override;
  void timerEvent(QTimerEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  int m_step = 0;
  int m_timer = 0;
};
