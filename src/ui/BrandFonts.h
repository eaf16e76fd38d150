#pragma once

#include <QFont>

class QThreadPool;

// The application's own monospaced font, JetBrains Mono, compiled into the
// resources (":/fonts/JetBrainsMono-Regular.ttf" and "-Medium.ttf").
namespace BrandFonts {

// Registers both font files for the process on `pool` and returns at once,
// for a window about to show them. Does nothing while a registration runs or
// once one has succeeded; after a total failure a later call tries both
// again. Failures are silent. Any thread.
void registerFonts(QThreadPool &pool);
// True once at least one file was registered; never goes back to false.
// Registers the files first when nothing asked for them before (the font
// database keeps what it registers resident: a process that shows no
// monospaced text never registers them), and waits for a registration under
// way. Any thread.
[[nodiscard]] bool isLoaded();
// Waits for a registration under way, starting none. Any thread.
void finishRegistration();

// The kit's monospaced face at `size` points (device-independent pixels):
// "JetBrains Mono" for the regular and light weights and its Medium face for
// any other weight (registering the files at the first call); the system's
// fixed-pitch font at that size and weight when they cannot be registered.
[[nodiscard]] QFont monospaced(qreal size, QFont::Weight weight = QFont::Normal);

}  // namespace BrandFonts
