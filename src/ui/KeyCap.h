#pragma once

#include <QWidget>

// A key of the keyboard drawn as a small glass tile ("Esc", "Ctrl", "K").
class KeyCap : public QWidget {
  Q_OBJECT
public:
  explicit KeyCap(QString label, bool isSmall = false, QWidget *parent = nullptr);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  [[nodiscard]] QFont labelFont() const;

  QString m_label;
  bool m_isSmall;
};
