#pragma once

#include "ui/KitButton.h"

// A capsule button of the settings and the welcome: `control` for ordinary
// actions in rows, `prominent` for the primary action of a screen, `plain` for
// quiet navigation. Always shown at its ideal size and exactly `height` high;
// heights above 28 points take the larger type and insets. Disabled (also
// inside a dimmed row) it draws at 45 % opacity.
class SettingsPill final : public KitButton {
  Q_OBJECT
public:
  enum class Kind { control, prominent, plain };

  SettingsPill(const QString &title, Kind kind, int height, QWidget *parent = nullptr);
  // With a symbol before the title.
  SettingsPill(const QString &title, const QString &systemImage, Kind kind, int height, QWidget *parent = nullptr);

  [[nodiscard]] Kind kind() const { return m_kind; }
  [[nodiscard]] QString systemImage() const { return m_systemImage; }
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;
  bool hitButton(const QPoint &position) const override;

private:
  [[nodiscard]] QFont titleFont() const;
  [[nodiscard]] qreal symbolSize() const { return m_height > 28 ? 12 : 11; }
  [[nodiscard]] int inset() const { return m_height > 28 ? 14 : 12; }

  Kind m_kind;
  int m_height;
  QString m_systemImage;
};
