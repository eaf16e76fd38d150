#pragma once

#include <QColor>
#include <QString>

class QPalette;

namespace Engine {

// The colours of the canvas's selection chrome, for the light and the dark appearance.
namespace AnnoTheme {

enum class Appearance { light, dark };

// Dark when the palette's window colour is dark.
[[nodiscard]] Appearance appearanceOf(const QPalette &palette);

// A colour from a hexadecimal text: "#" stripped at both ends, three digits
// doubled, the longest hexadecimal number at the start read (0 without one),
// its low 24 bits as red, green and blue; always opaque.
[[nodiscard]] QColor colorFromHex(const QString &text);

// #3182ed in both appearances.
[[nodiscard]] QColor selectionStroke(Appearance appearance);
// #1f8fff at 0.24 in light, #1f91ff at 0.2 in dark.
[[nodiscard]] QColor selectionFill(Appearance appearance);
// #ffffff in light, #2a2a2c in dark.
[[nodiscard]] QColor handleFill(Appearance appearance);

}  // namespace AnnoTheme
}  // namespace Engine
