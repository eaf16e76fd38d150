#pragma once

#include "ui/KitButton.h"

// A small round symbol button with a tooltip, placed beside a value.
class InspectorIconButton : public KitButton {
  Q_OBJECT
public:
  static constexpr qreal kSize = 24;

  InspectorIconButton(QString systemName, QString help, std::function<void()> action = {}, QWidget *parent = nullptr);

  [[nodiscard]] QString systemName() const { return m_systemName; }
  // The opacity of the circle behind the symbol: 0.12 pressed, 0.08 hovered, 0 at rest or disabled.
  [[nodiscard]] qreal circleOpacity() const;
  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
  QString m_systemName;
};

// Resets a value to its default ("arrow.counterclockwise").
class InspectorResetButton : public InspectorIconButton {
  Q_OBJECT
public:
  explicit InspectorResetButton(QString help, std::function<void()> action = {}, QWidget *parent = nullptr)
      : InspectorIconButton(QStringLiteral("arrow.counterclockwise"), std::move(help), std::move(action), parent) {}
};

// Clears a value ("xmark").
class InspectorClearButton : public InspectorIconButton {
  Q_OBJECT
public:
  explicit InspectorClearButton(QString help, std::function<void()> action = {}, QWidget *parent = nullptr)
      : InspectorIconButton(QStringLiteral("xmark"), std::move(help), std::move(action), parent) {}
};
