#pragma once

#include "Engine/AnnoShapeEnums.h"

#include <QString>

// The type families of text shapes, compiled into the application so that a
// text measures the same on every machine: pro is Inter, compact Roboto
// Condensed, rounded Comfortaa.
namespace Engine::EngineFonts {

// Registers the font files once per process; safe from any thread.
void registerFonts();
// Whether every family has at least one registered file.
[[nodiscard]] bool isLoaded();
[[nodiscard]] QString familyName(AnnoFontFamily family);

}  // namespace Engine::EngineFonts
