#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// The three shapes of the side tab: a thin pill at rest, a capsule with the
// waving mascot under the pointer, the quick panel when open.
enum class PoboSideTabPhase { rest, hover, open };

// Where the side tab's window stands on the right edge of its screen, in
// screen coordinates (y downwards).
namespace SideTabLayout {

inline constexpr double kRestWidth = 30;
inline constexpr double kRestHeight = 64;
inline constexpr double kHoverHeight = 144;
inline constexpr double kOpenWidth = 360;

// The hover window's width for the measured width of its "Open Glimmora" text.
[[nodiscard]] double hoverWidth(double measuredTextWidth);

// The open window's height: the visible height less 64, between 460 and 580,
// plus 48; 508 on short screens, but never taller than the visible frame.
[[nodiscard]] double openHeight(const QRectF &visible);

[[nodiscard]] QSizeF size(PoboSideTabPhase phase, const QRectF &visible, double hoverWidth);

// Flush with the screen's right edge. Open: centred on the visible frame.
// Otherwise its centre at the place's fraction of the visible height.
[[nodiscard]] QRectF frame(PoboSideTabPhase phase, const QRectF &screenFrame, const QRectF &visible,
                           const QString &place, double hoverWidth);

}  // namespace SideTabLayout

// The pointer rules of the side tab, run on every tick: when the pointer
// turns the pill into the hover tab, the hover tab into the panel, and when
// the open panel folds.
struct SideTabPointerState {
  double since = 0;     // the hover dwell counts from here
  double outSince = 0;  // the pointer left the open panel; 0 = not away
  double openedAt = 0;
  bool entered = false;     // since opening, the pointer came near the panel
  bool openedAway = false;  // opened without the pointer on the tab (hot key, mascot)
  QPointF lastCursor;

  bool operator==(const SideTabPointerState &) const = default;
};

struct SideTabPointerInput {
  PoboSideTabPhase phase = PoboSideTabPhase::rest;
  double now = 0;
  QPointF pointer;
  QRectF frame;  // the tab's window
  bool leftButton = false;
  bool countdownRunning = false;
  // Asked only when the pointer would open the hover tab.
  std::function<bool()> captureToolRunning;
  bool pinned = false;
  bool isKeyWindow = false;
  bool dropTargeted = false;
};

namespace SideTabPointer {

inline constexpr double kDwellSeconds = 0.3;
inline constexpr double kFoldSeconds = 0.5;
inline constexpr double kGraceSeconds = 8;

// The phase to change to, if any; updates the timing state.
[[nodiscard]] std::optional<PoboSideTabPhase> tick(SideTabPointerState &state, const SideTabPointerInput &input);

}  // namespace SideTabPointer
