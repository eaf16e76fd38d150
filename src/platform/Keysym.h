#pragma once

#include <QtGlobal>

// X keysyms, the server's names for what a key gives.
namespace Keysym {

// The keysym of a name as X spells it ("a", "F1", "KP_Add", "Prior"); 0 for
// an unknown name. Case matters: "a" and "A" are different keysyms.
[[nodiscard]] quint32 fromName(const char *name);
// The Unicode character a keysym types; 0 when it types none.
[[nodiscard]] char32_t toUtf32(quint32 keysym);

}  // namespace Keysym
