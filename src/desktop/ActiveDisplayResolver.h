#pragma once

#include "platform/WindowList.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

class QScreen;

// The one rule that decides which screen the user is working on, and the
// mapping between screens and display identifiers (the form in which displays
// travel between components). On X11 the window list, the pointer and the
// screens share one space (root pixels, y down), so window bounds need no flip.
// GUI thread only.
namespace ActiveDisplayResolver {

enum class Preference {
  pointer,          // right after an interactive selection: where the user just clicked
  frontmostWindow,  // when the user pointed at nothing, as for a full-screen shortcut
};

// The screen to act on; none only when there is no screen at all.
[[nodiscard]] QScreen *activeScreen(Preference preference);
// The display identifier of a screen (see DisplayInfo::id); none when the
// screen matches no display of the X server.
[[nodiscard]] std::optional<quint32> displayID(const QScreen *screen);
// The first screen, in the system's order, with that identifier; none for no
// identifier or one of a disconnected display.
[[nodiscard]] QScreen *screen(std::optional<quint32> displayID);

// The rules over plain values. Frames and points are in one y-down space;
// indexes refer to the screen list in the system's order.

// The first frame containing the point: the left and top edges are inside,
// the right and bottom edges outside.
[[nodiscard]] std::optional<int> screenIndexContaining(const QList<QRectF> &frames, QPointF point);

// The frame with the largest overlap with any candidate; on equal overlap the
// earlier candidate, then the earlier frame. Empty candidates are skipped; no
// overlap at all gives none.
[[nodiscard]] std::optional<int> bestScreenIndex(const QList<QRectF> &frames, const QList<QRectF> &candidates);

// The screen of the frontmost application's front window: the first window,
// front to back, owned by that process, ordinary (layer 0), not fully
// transparent and larger than 1 x 1 whose bounds overlap a screen. None when
// there is no frontmost process or it is this one.
[[nodiscard]] std::optional<int> screenIndexOfFrontmostWindow(const QList<QRectF> &frames,
                                                              std::optional<qint64> frontmostPid, qint64 ownPid,
                                                              const QList<WindowList::Window> &windows);

// The order of preference. The frontmost window's screen is asked for only
// when it is needed.
[[nodiscard]] std::optional<int> chooseScreenIndex(Preference preference, std::optional<int> pointerScreen,
                                                   const std::function<std::optional<int>()> &frontmostWindowScreen,
                                                   std::optional<int> mainScreen, int screenCount);

}  // namespace ActiveDisplayResolver
