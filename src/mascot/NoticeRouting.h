#pragma once

#include "capture/Notices.h"
#include "mascot/PetBalloons.h"

#include <QString>

#include <optional>

// Where a notice goes: the mascot's reaction with its balloon, the reaction
// alone, or the notice pill at the bottom of a screen.
enum class NoticeRoute { balloon, reactionOnly, pill };

// What the routing needs to know of the mascot.
struct NoticePetPresence {
  bool exists = false;     // the mascot is on
  bool away = false;       // its window is hidden (full screen or the side panel)
  bool suspended = false;  // another application is full screen on its screen

  bool operator==(const NoticePetPresence &) const = default;
};

namespace NoticeRouting {

// No mascot, or a mascot hidden for the side panel: the pill. A suspended
// mascot reacts to anything but errors, which go to the pill. A visible
// mascot speaks as the balloon setting allows; with no balloons an error
// goes to the pill without a reaction.
[[nodiscard]] NoticeRoute route(const NoticePetPresence &pet, PetBalloons balloons, NoticeKind kind, bool important);

// How long the balloon stays: at least 3.8 s with a non-empty detail, 2.6 s otherwise.
[[nodiscard]] double balloonSeconds(double seconds, const std::optional<QString> &detail);
// How long the pill stays before it fades: at least 3.2 s when a detail is
// given (even an empty one), 2.4 s otherwise.
[[nodiscard]] double pillSeconds(double seconds, const std::optional<QString> &detail);

}  // namespace NoticeRouting
