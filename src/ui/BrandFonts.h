#pragma once

#include <QFont>

// The application's own monospaced font (JetBrains Mono, compiled in).
namespace BrandFonts {

// Registers the font files once per process; failures are silent.
void registerFonts();
// True once at least one file was registered.
[[nodiscard]] bool isLoaded();

// The monospaced font of the interface kit: "JetBrains Mono Medium" for every
// weight but regular and light, "JetBrains Mono" for those; the system's
// fixed-pitch font when the files are not loaded.
[[nodiscard]] QFont monospaced(qreal pointSize, QFont::Weight weight = QFont::Normal);

}  // namespace BrandFonts
