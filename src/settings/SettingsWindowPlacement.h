#pragma once

#include <QRect>
#include <QSize>

#include <optional>

// Where the settings and welcome windows open: centred on the screen under
// the pointer (the primary screen when the pointer is over none), and never
// larger than that screen's free area, so a window opened from a second
// screen opens there and whole.
namespace SettingsWindowPlacement {

// A frame of `preferred` size, shrunk to fit `available`, centred in it.
[[nodiscard]] QRect centredFrame(QSize preferred, const QRect &available);
// `frame` shrunk to fit `available` and moved the least that brings it inside.
[[nodiscard]] QRect fittedFrame(const QRect &frame, const QRect &available);

// The free area of the screen under the pointer, else of the primary screen;
// nothing without a screen.
[[nodiscard]] std::optional<QRect> pointerScreenArea();
// The free area of the screen `frame` overlaps most; nothing when it overlaps none.
[[nodiscard]] std::optional<QRect> screenAreaOf(const QRect &frame);

}  // namespace SettingsWindowPlacement
