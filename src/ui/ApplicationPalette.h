#pragma once

#include <QPalette>

// The palette of the whole application, so that what Qt draws itself (message
// boxes, file dialogs, menus) follows the appearance too.
namespace ApplicationPalette {

// The style's own palette in light appearance; our dark colours in dark.
[[nodiscard]] QPalette forAppearance(bool dark, const QPalette &light);

// Sets the application palette from the current appearance now and whenever
// it changes. GUI thread only; call once.
void follow();

}  // namespace ApplicationPalette
