#pragma once

#include <QWidget>

// Stands in for a permission's "Allow" button once the permission is held: a
// green check and the word "Allowed".
class SettingsAllowedMark final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsAllowedMark(qreal size, QWidget *parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  qreal m_size;
};
