#include "NoticeRouting.h"

#include <algorithm>

namespace NoticeRouting {

NoticeRoute route(const NoticePetPresence &pet, PetBalloons balloons, NoticeKind kind, bool important) {
  if (!pet.exists) return NoticeRoute::pill;
  if (pet.away && !pet.suspended) return NoticeRoute::pill;
  const bool error = isErrorNotice(kind);
  if (pet.suspended) return error ? NoticeRoute::pill : NoticeRoute::reactionOnly;
  switch (balloons) {
  case PetBalloons::all:
    return NoticeRoute::balloon;
  case PetBalloons::key:
    return important || error ? NoticeRoute::balloon : NoticeRoute::reactionOnly;
  case PetBalloons::none:
    return error ? NoticeRoute::pill : NoticeRoute::reactionOnly;
  }
  return NoticeRoute::balloon;
}

double balloonSeconds(double seconds, const std::optional<QString> &detail) {
  return std::max(seconds, detail && !detail->isEmpty() ? 3.8 : 2.6);
}

double pillSeconds(double seconds, const std::optional<QString> &detail) {
  return std::max(seconds, detail ? 3.2 : 2.4);
}

}  // namespace NoticeRouting
