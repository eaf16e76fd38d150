#pragma once

#include "ui/KitButton.h"

// A sub-page's way back: a left chevron and the title of the page it returns
// to, in the secondary label colour, 24 points high. Escape presses it unless
// the shortcut is switched off.
class StudioInspectorBackButton final : public KitButton {
  Q_OBJECT
public:
  explicit StudioInspectorBackButton(QString backTitle, QWidget *parent = nullptr);

  [[nodiscard]] QString backTitle() const { return m_backTitle; }
  void setEscapeEnabled(bool enabled);
  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_backTitle;
};
