#include "SideTabLayout.h"

#include "mascot/PoboPreferences.h"

#include <algorithm>
#include <cmath>

namespace SideTabLayout {

double hoverWidth(double measuredTextWidth) { return std::ceil(measuredTextWidth) + 28 + 8 + 104 + 24; }

double openHeight(const QRectF &visible) {
  const double available = visible.height() - 48 - 16;
  const double height = available <= 460 ? 508 : std::min(available, 580.0) + 48;
  // A panel taller than the screen would put its header or its library row
  // out of reach.
  return visible.height() > 0 ? std::min(height, visible.height()) : height;
}

QSizeF size(PoboSideTabPhase phase, const QRectF &visible, double hoverWidth) {
  switch (phase) {
  case PoboSideTabPhase::rest:
    return {kRestWidth, kRestHeight};
  case PoboSideTabPhase::hover:
    return {hoverWidth, kHoverHeight};
  case PoboSideTabPhase::open:
    return {kOpenWidth, openHeight(visible)};
  }
  return {kRestWidth, kRestHeight};
}

QRectF frame(PoboSideTabPhase phase, const QRectF &screenFrame, const QRectF &visible, const QString &place,
             double hoverWidth) {
  const QSizeF tabSize = size(phase, visible, hoverWidth);
  const double centre = phase == PoboSideTabPhase::open
                            ? visible.center().y()
                            : visible.top() + visible.height() * PoboPreferences::sideTabPlaceFraction(place);
  return {QPointF(screenFrame.right() - tabSize.width(), centre - tabSize.height() / 2), tabSize};
}

}  // namespace SideTabLayout

namespace SideTabPointer {

std::optional<PoboSideTabPhase> tick(SideTabPointerState &state, const SideTabPointerInput &input) {
  const QRectF &r = input.frame;
  const QPointF &p = input.pointer;
  // Two points of slack at the right for a pointer pressed against the screen edge.
  const bool inside = r.left() <= p.x() && p.x() < r.right() + 2 && r.top() <= p.y() && p.y() < r.bottom();
  bool moved = false;
  if (std::abs(p.x() - state.lastCursor.x()) > 4 || std::abs(p.y() - state.lastCursor.y()) > 4) {
    state.lastCursor = p;
    moved = true;
  }
  switch (input.phase) {
  case PoboSideTabPhase::rest:
    if (!inside || input.leftButton || input.countdownRunning) return std::nullopt;
    if (input.captureToolRunning && input.captureToolRunning()) return std::nullopt;
    state.since = input.now;
    return PoboSideTabPhase::hover;
  case PoboSideTabPhase::hover:
    if (!inside) return PoboSideTabPhase::rest;
    if (moved) {
      state.since = input.now;
      return std::nullopt;
    }
    if (input.now - state.since >= kDwellSeconds) {
      state.openedAway = false;
      return PoboSideTabPhase::open;
    }
    return std::nullopt;
  case PoboSideTabPhase::open: {
    const bool near = r.left() - 8 <= p.x() && p.x() < r.right() + 2 && r.top() - 8 <= p.y() && p.y() < r.bottom() + 8;
    if (near) state.entered = true;
    const bool grace = state.openedAway && !state.entered && input.now - state.openedAt < kGraceSeconds;
    const bool keep = near || input.pinned || input.isKeyWindow || input.leftButton || grace || input.dropTargeted;
    if (keep) {
      state.outSince = 0;
      return std::nullopt;
    }
    if (state.outSince == 0) state.outSince = input.now;
    if (input.now - state.outSince >= kFoldSeconds) {
      state.outSince = 0;
      return PoboSideTabPhase::rest;
    }
    return std::nullopt;
  }
  }
  return std::nullopt;
}

}  // namespace SideTabPointer
