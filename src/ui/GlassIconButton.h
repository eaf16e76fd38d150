#pragma once

#include "ui/DynamicColor.h"
#include "ui/KitButton.h"

#include <optional>

class SpringAnimator;

// A round glass button showing one symbol (toolbar, header and footer
// actions). Switched on it carries the accent glass; a tint overrides that.
class GlassIconButton : public KitButton {
  Q_OBJECT
public:
  GlassIconButton(QString systemImage, QString help, qreal size, qreal symbolSize, bool isOn = false,
                  std::optional<DynamicColor> tint = std::nullopt, std::function<void()> action = {},
                  QWidget *parent = nullptr);
  ~GlassIconButton() override;

  [[nodiscard]] QString systemImage() const { return m_systemImage; }
  // With `animated`, the old symbol gives way to the new one (quick spring;
  // at once when motion is reduced).
  void setSystemImage(const QString &name, bool animated = false);
  void setHelp(const QString &help);
  [[nodiscard]] bool isOn() const { return m_isOn; }
  void setOn(bool on);
  void setTint(std::optional<DynamicColor> tint);

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  [[nodiscard]] bool hitButton(const QPoint &pos) const override;

private:
  QString m_systemImage;
  QString m_previousImage;
  qreal m_size;
  qreal m_symbolSize;
  bool m_isOn;
  std::optional<DynamicColor> m_tint;
  SpringAnimator *m_swap;
};
