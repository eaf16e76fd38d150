#pragma once

#include "settings/model/SettingsBinding.h"

#include <QWidget>

class KitLabel;

// The compression quality's control: a 180-point slider over 0.1 ... 1.0
// tinted with the accent, and the stored quality as a percentage beside it.
// Every move stores the nearest multiple of 0.05, and the knob jumps to it.
class SettingsQualitySlider final : public QWidget {
  Q_OBJECT
public:
  static constexpr double kLower = 0.1;
  static constexpr double kUpper = 1.0;
  static constexpr int kTrackWidth = 180;

  SettingsQualitySlider(SettingsBinding<double> binding, const QString &label, QWidget *parent = nullptr);

  [[nodiscard]] double value() const { return m_value; }
  [[nodiscard]] QString percentText() const;
  // Where the knob would put the value for a point of the track (widget coordinates).
  [[nodiscard]] double valueAt(qreal x) const;
  // A slider position, as dragging there would give it.
  void moveTo(double sliderValue);
  void reload();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  SettingsBinding<double> m_binding;
  double m_value = 0.8;
  KitLabel *m_percent;
};
