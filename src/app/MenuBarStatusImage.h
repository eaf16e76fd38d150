#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <array>

// The drawn tray image shown while a screen recording runs or is paused: the
// capture symbol (three corner strokes and a red dot) and the elapsed time on
// a tinted rounded background. Sizes are in device-independent pixels.
namespace MenuBarStatusImage {

// 20 high and ceil(25 + text width + 6) wide, at the given pixel ratio. The
// colours follow the appearance, not the tray's tint: it is not a template image.
[[nodiscard]] QImage recording(const QString &clock, bool dark, qreal devicePixelRatio = 1);

// Whole seconds, truncated, negatives as 0: "m:ss" below an hour, "h:mm:ss" from then on.
[[nodiscard]] QString clock(double seconds);

// "JetBrains Mono" Medium when registered, else the system's fixed font in medium weight.
[[nodiscard]] QFont monoFont(qreal pixelSize);

// The square sizes trays ask for. Each is drawn for its own pixel grid rather
// than scaled from one picture, so that straight strokes cover whole pixels.
inline constexpr std::array<int, 4> kTraySizes{16, 22, 24, 32};

// The tray artwork at rest, `pixelSize` pixels square: light strokes and the
// green dot on the dark plate of the application icon.
[[nodiscard]] QImage restingSymbol(int pixelSize);

// The tray artwork while recording, `pixelSize` pixels square: the capture
// symbol and its red dot on an opaque plate of the appearance's colours with
// the red tint, so that it shows on dark and light panels alike. A tray icon is
// square: the clock goes into the tooltip and the menu instead.
[[nodiscard]] QImage recordingSymbol(int pixelSize, bool dark);

}  // namespace MenuBarStatusImage
