#pragma once

#include <QWidget>

// One key of a shortcut, shown verbatim on a small cap with a hard bottom
// edge: at least 28 points wide and `height` high.
class SettingsKeyCap final : public QWidget {
  Q_OBJECT
public:
  SettingsKeyCap(const QString &label, int height, QWidget *parent = nullptr);

  [[nodiscard]] QString label() const { return m_label; }
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_label;
  int m_height;
};
