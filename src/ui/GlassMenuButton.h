#pragma once

#include "ui/KitButton.h"

class QMenu;

// A glass capsule that opens a pull-down menu: its label is an optional
// symbol, the title and an up-down chevron. The caller fills the menu.
class GlassMenuButton : public KitButton {
  Q_OBJECT
public:
  // `help` is the tooltip; the title when empty.
  GlassMenuButton(QString title, QString systemImage, qreal height, QString help = {}, QWidget *parent = nullptr);

  [[nodiscard]] QMenu *menu() const { return m_menu; }
  void setTitle(const QString &title);
  [[nodiscard]] QString title() const { return m_title; }

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
  void updateHelp();
  [[nodiscard]] QFont titleFont() const;

  QString m_title;
  QString m_systemImage;
  qreal m_height;
  QString m_help;
  QMenu *m_menu;
};
