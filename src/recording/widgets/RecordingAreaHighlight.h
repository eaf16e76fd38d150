#pragma once

#include <QRect>
#include <QWidget>

// The click-through veil that dims a display around the area being recorded;
// the area itself stays clear. Where no compositor blends windows a veil would
// hide the screen, so only a thin frame is drawn just outside the area.
class RecordingAreaHighlight final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kFrameWidth = 2;

  // `area`: the recorded area in this window's coordinates.
  RecordingAreaHighlight(QRect area, bool veiled, QWidget *parent = nullptr);

  [[nodiscard]] QRect area() const { return m_area; }
  [[nodiscard]] bool isVeiled() const { return m_veiled; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QRect m_area;
  bool m_veiled;
};
