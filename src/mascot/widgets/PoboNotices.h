#pragma once

#include "capture/Notices.h"

// Speaks a notice through the mascot (its reaction and, as the balloon
// setting allows, its balloon) or shows it in the notice pill when the
// mascot is off, hidden for the side panel, or may not speak an error.
// Installed as the application's notice presenter by the mascot host.
// GUI thread only.
namespace PoboNotices {

void present(const Notice &notice);

}  // namespace PoboNotices
