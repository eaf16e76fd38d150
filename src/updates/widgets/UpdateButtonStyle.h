#pragma once

#include "ui/DynamicColor.h"
#include "ui/KitButton.h"

#include <optional>

// The capsule buttons of the update window's footer.
namespace UpdateButtonStyle {

enum class Kind {
  primary,    // the main action, filled with the accent colour
  secondary,  // a tinted capsule
  plain,      // no fill at rest
};

// The capsule's fill for the button's state; nothing for a plain button at rest.
[[nodiscard]] std::optional<DynamicColor> fill(Kind kind, bool pressed, bool hovering);

// One button: its title on a capsule 30 points high, at 40 % opacity while
// disabled; only the capsule takes clicks.
class Pill final : public KitButton {
public:
  Pill(const QString &title, Kind kind, QWidget *parent = nullptr);

  [[nodiscard]] Kind kind() const { return m_kind; }
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent *event) override;
  [[nodiscard]] bool hitButton(const QPoint &position) const override;

private:
  Kind m_kind;
};

}  // namespace UpdateButtonStyle
