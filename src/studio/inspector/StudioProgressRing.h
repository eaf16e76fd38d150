#pragma once

#include <QWidget>

// A small circular progress gauge: a faint full circle with the progress
// drawn over it in the highlight colour from the top, clockwise; at least
// 3 % of the circle shows, so that a start is visible.
class StudioProgressRing final : public QWidget {
  Q_OBJECT
public:
  explicit StudioProgressRing(double progress = 0, qreal size = 16, QWidget *parent = nullptr);

  void setProgress(double progress);
  [[nodiscard]] double progress() const { return m_progress; }
  // The share of the circle the arc covers: the progress clamped to 0.03 ... 1.
  [[nodiscard]] static double arcFraction(double progress);

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  double m_progress;
  qreal m_size;
};
