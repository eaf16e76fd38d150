#pragma once

#include "ui/KitButton.h"

// The update window's checkbox: a 15-point box with a check mark while on and
// its label beside it; a press on the box or the label flips it.
class UpdateCheckbox final : public KitButton {
  Q_OBJECT
public:
  explicit UpdateCheckbox(const QString &label, QWidget *parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;
};
