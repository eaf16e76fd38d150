#pragma once

#include <QColor>

class QWidget;

// A colour with one value for the light and one for the dark appearance,
// chosen each time it is drawn (never cached per appearance).
struct DynamicColor {
  QColor light;
  QColor dark;

  [[nodiscard]] QColor resolve(bool isDark) const { return isDark ? dark : light; }
  // Resolved against the appearance `widget` draws in (AppearanceScope).
  [[nodiscard]] QColor resolve(const QWidget *widget) const;
  // Both alphas multiplied by `opacity`, as a view's opacity does.
  [[nodiscard]] DynamicColor withOpacity(double opacity) const;

  bool operator==(const DynamicColor &) const = default;
};

namespace Color {

// Two 0xRRGGBB values (the top byte is ignored) in sRGB with their alphas.
[[nodiscard]] DynamicColor dynamic(quint32 light, quint32 dark, double lightAlpha = 1.0, double darkAlpha = 1.0);
// One colour in both appearances.
[[nodiscard]] DynamicColor fixed(const QColor &color);

// The main foreground ink and its inverse.
[[nodiscard]] const DynamicColor &ink();
[[nodiscard]] const DynamicColor &inkInverse();

// The desktop's primary and secondary label colours (black or white text at
// the system's strengths), for the few looks that ask for them rather than ink.
[[nodiscard]] const DynamicColor &primary();
[[nodiscard]] const DynamicColor &secondary();

}  // namespace Color
