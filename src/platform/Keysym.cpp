#include "Keysym.h"

#include <xkbcommon/xkbcommon.h>

namespace Keysym {

quint32 fromName(const char *name) { return xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS); }

char32_t toUtf32(quint32 keysym) { return xkb_keysym_to_utf32(keysym); }

}  // namespace Keysym
