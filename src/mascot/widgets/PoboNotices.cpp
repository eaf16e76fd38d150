#include "PoboNotices.h"

#include "mascot/NoticeRouting.h"
#include "mascot/PetRules.h"
#include "mascot/PoboPreferences.h"
#include "mascot/widgets/NoticePill.h"
#include "mascot/widgets/PoboBubble.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "mascot/widgets/PoboPet.h"

namespace PoboNotices {

void present(const Notice &notice) {
  PoboPet *pet = PoboPet::current();
  const NoticePetPresence presence{pet != nullptr, pet && pet->away, pet && pet->suspended};
  const PetBalloons balloons = PoboPreferences::balloons(*PoboEnvironment::shared().defaults);
  const NoticeRoute route = NoticeRouting::route(presence, balloons, notice.kind, notice.important);
  if (route == NoticeRoute::pill || !pet) {
    NoticePill::shared().show(notice.kind, notice.title, notice.detail, notice.pose, notice.seconds, notice.displayID);
    return;
  }
  pet->lastTouch = PoboEnvironment::shared().now();
  if (pet->asleep) pet->wake();
  if (const std::optional<PetReaction> reaction = PetRules::reaction(notice.kind, notice.reading, notice.pose))
    pet->react(reaction->look(), reaction->millis / 1000.0, reaction->hop);
  if (route != NoticeRoute::balloon) return;
  pet->popOut();
  if (!pet->away) {
    pet->ensureOverlays();
    if (PoboBubble *bubble = pet->bubble())
      bubble->say(notice.title, notice.detail, isErrorNotice(notice.kind) ? PoboDot::gray : PoboDot::green,
                  NoticeRouting::balloonSeconds(notice.seconds, notice.detail));
  }
  pet->overlays();
}

}  // namespace PoboNotices
