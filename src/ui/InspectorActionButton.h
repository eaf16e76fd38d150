#pragma once

#include "ui/KitButton.h"

#include <optional>

// A full-width, field-high inspector command with a symbol and a title. The
// destructive role turns its ink red; while busy it refuses clicks and is
// drawn at half strength, without a progress indicator of its own.
class InspectorActionButton : public KitButton {
  Q_OBJECT
public:
  enum class Role { destructive, cancel };

  static constexpr qreal kHeight = 30;
  static constexpr qreal kCornerRadius = 8;

  InspectorActionButton(QString title, QString systemImage, std::optional<Role> role, bool isBusy,
                        std::function<void()> action = {}, QWidget *parent = nullptr);

  [[nodiscard]] const QString &title() const { return m_title; }
  void setTitle(const QString &title);
  void setSystemImage(const QString &name);
  void setBusy(bool busy);
  [[nodiscard]] bool isBusy() const { return m_isBusy; }
  // The ink of symbol and title, before the button's opacity.
  [[nodiscard]] QColor ink() const;
  // 1 when enabled and not busy, 0.5 otherwise.
  [[nodiscard]] qreal contentOpacity() const;
  [[nodiscard]] bool showsHoverTint() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

protected:
  [[nodiscard]] bool acceptsClicks() const override { return !m_isBusy; }
  void paintEvent(QPaintEvent *event) override;

private:
  QString m_title;
  QString m_systemImage;
  std::optional<Role> m_role;
  bool m_isBusy;
};
