#pragma once

#include <QColor>

class QWidget;

// A colour with a light and a dark value, resolved each time it is drawn.
struct SettingsColor {
  QColor light;
  QColor dark;

  // The value for the appearance `widget` draws in (its palette's window colour decides).
  [[nodiscard]] QColor resolve(const QWidget *widget) const;
  bool operator==(const SettingsColor &) const = default;
};

// The settings window's own colours.
namespace SettingsStyle {

[[nodiscard]] SettingsColor control();      // fill of a control pill
[[nodiscard]] SettingsColor controlEdge();  // its 0.5-point border
[[nodiscard]] SettingsColor groupEdge();    // outline of a group card

// The interface kit's palette colours these controls draw with; they stand
// here until the settings link the kit's palette.
[[nodiscard]] SettingsColor label();
[[nodiscard]] SettingsColor secondaryLabel();
[[nodiscard]] SettingsColor tertiaryLabel();
[[nodiscard]] SettingsColor danger();
[[nodiscard]] SettingsColor accent();
[[nodiscard]] SettingsColor onAccent();
[[nodiscard]] SettingsColor panel();
[[nodiscard]] SettingsColor hairline();
[[nodiscard]] SettingsColor fill();
[[nodiscard]] SettingsColor hoverFill();
[[nodiscard]] SettingsColor pressedFill();

}  // namespace SettingsStyle
