#pragma once

#include <QAbstractButton>

#include <functional>

// The base of the kit's painted buttons: a plain button (no bezel, no focus
// ring, no pressed highlight of its own) that tracks the pointer, repaints when
// the appearance changes, and runs an optional action on click before the
// clicked() signal's other receivers.
class KitButton : public QAbstractButton {
  Q_OBJECT
public:
  explicit KitButton(QWidget *parent = nullptr);

  void setAction(std::function<void()> action) { m_action = std::move(action); }
  [[nodiscard]] bool isHovering() const { return m_hovering; }

protected:
  [[nodiscard]] bool isDark() const;
  // False refuses clicks from the pointer and the keyboard while the button
  // stays enabled (a busy button keeps tracking the pointer).
  [[nodiscard]] virtual bool acceptsClicks() const { return true; }
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  std::function<void()> m_action;
  bool m_hovering = false;
};
