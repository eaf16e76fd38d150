#pragma once

#include "ui/KitButton.h"

class SettingsPermissions;

// The card at the foot of the settings sidebar: a green dot, "Ready to
// capture" and the version while screen recording is allowed; an orange dot,
// "Needs a permission" and "Allow screen recording" while it is not, when a
// click asks for it.
class SettingsReadiness final : public KitButton {
  Q_OBJECT
public:
  explicit SettingsReadiness(SettingsPermissions &permissions, QWidget *parent = nullptr);

  [[nodiscard]] QString firstLine() const;
  [[nodiscard]] QString secondLine() const;
  [[nodiscard]] bool isReady() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  [[nodiscard]] bool acceptsClicks() const override { return !isReady(); }

private:
  void refresh();

  SettingsPermissions &m_permissions;
};
