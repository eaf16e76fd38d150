#pragma once

#include <QWidget>

#include <functional>

class CaptureCountdownModel;
class QVariantAnimation;

// The countdown card: a ring draining around the remaining seconds and an
// Escape hint that is also the cancel button.
class CaptureCountdownView final : public QWidget {
  Q_OBJECT
public:
  CaptureCountdownView(CaptureCountdownModel *model, std::function<void()> onCancel, QWidget *parent = nullptr);

  // The drawn fraction of the ring, 0 to 1.
  [[nodiscard]] double ring() const { return m_ring; }
  // Where the hint (the cancel button) sits.
  [[nodiscard]] QRectF hintRect() const;

protected:
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  void drain(int value);

  CaptureCountdownModel *m_model;
  std::function<void()> m_onCancel;
  double m_ring = 1.0;
  QVariantAnimation *m_animation;
};
