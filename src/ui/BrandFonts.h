#pragma once

#include <QFont>

// The application's own monospaced font, JetBrains Mono, compiled into the
// resources (":/fonts/JetBrainsMono-Regular.ttf" and "-Medium.ttf").
namespace BrandFonts {

// Registers both font files for the process on a worker (reading them takes
// a while) and returns at once. Does nothing while a registration runs or
// once one has succeeded; after a total failure a later call tries both
// again. Failures are silent. Any thread.
void registerFonts();
// True once at least one file was registered; never goes back to false.
// Waits for a registration under way. Any thread.
[[nodiscard]] bool isLoaded();

// The kit's monospaced face at `size` points (device-independent pixels):
// "JetBrains Mono" for the regular and light weights and its Medium face for
// any other weight while the files are loaded; otherwise the system's
// fixed-pitch font at that size and weight.
[[nodiscard]] QFont monospaced(qreal size, QFont::Weight weight = QFont::Normal);

}  // namespace BrandFonts
