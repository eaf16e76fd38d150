#pragma once

#include "settings/model/SettingsBinding.h"
#include "ui/KitButton.h"

class SpringAnimator;

// The settings' own switch: a 38 × 22 track with a white knob that slides to
// the trailing end when on. A click writes the opposite of the bound value;
// any change of the value, from the click or from elsewhere, slides the knob
// with the quick spring (at once when motion is reduced). Only the track's
// capsule takes clicks.
class SettingsSwitch final : public KitButton {
  Q_OBJECT
public:
  static constexpr int kWidth = 38;
  static constexpr int kHeight = 22;

  SettingsSwitch(SettingsBinding<bool> binding, const QString &label, QWidget *parent = nullptr);

  [[nodiscard]] bool isOn() const { return m_on; }
  // 0 at the leading end (off) to 1 at the trailing end (on), as drawn now.
  [[nodiscard]] double knobPosition() const;
  // Reads the bound value again; a different value slides the knob.
  void reload();

  [[nodiscard]] QSize sizeHint() const override { return {kWidth, kHeight}; }
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;
  [[nodiscard]] bool hitButton(const QPoint &position) const override;
  // The bound value decides, not the button's own toggling.
  void nextCheckState() override {}

private:
  SettingsBinding<bool> m_binding;
  bool m_on = false;
  SpringAnimator *m_knob;
};
