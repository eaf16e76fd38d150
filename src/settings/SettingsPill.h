#pragma once

#include <QAbstractButton>

// A capsule button of the settings: `control` for ordinary actions in rows,
// `prominent` for the primary action of a screen, `plain` for quiet
// navigation. Always shown at its ideal size and exactly `height` high.
class SettingsPill final : public QAbstractButton {
  Q_OBJECT
public:
  enum class Kind { control, prominent, plain };

  SettingsPill(const QString &title, Kind kind, int height, QWidget *parent = nullptr);

  [[nodiscard]] Kind kind() const { return m_kind; }
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  bool hitButton(const QPoint &position) const override;

private:
  [[nodiscard]] QFont titleFont() const;
  [[nodiscard]] int inset() const { return m_height > 28 ? 14 : 12; }

  Kind m_kind;
  int m_height;
  bool m_hovering = false;
};
