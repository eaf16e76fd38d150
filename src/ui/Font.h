#pragma once

#include <QFont>

class QThreadPool;

// The type scale of the interface kit. Sizes are in points, which here are
// device-independent pixels, like every other length of the kit. "The system
// font" is the application's interface font, Inter (compiled in), or the
// desktop's font when Inter cannot be registered.
namespace Font {

// Registers the interface font on `pool`, so that the first font asked for
// does not wait for it. Once, at launch.
void registerInBackground(QThreadPool &pool);
// Waits for the interface and monospaced fonts' workers, if any run: the font
// database goes with the application object, under their feet. Before the
// application object goes.
void finishRegistrations();

// The interface font at `size` points and `weight`.
[[nodiscard]] QFont system(qreal size, QFont::Weight weight = QFont::Normal);
// `font` resized to `size` points (device-independent pixels).
[[nodiscard]] QFont sized(QFont font, qreal size);

// The general scale; each is made once.
[[nodiscard]] const QFont &dsHeadline();  // 13, semibold
[[nodiscard]] const QFont &dsBody();      // 13
[[nodiscard]] const QFont &dsControl();   // 12, semibold
[[nodiscard]] const QFont &dsCallout();   // 12
[[nodiscard]] const QFont &dsCaption();   // 11

// The inspector fonts; each is made once.
[[nodiscard]] const QFont &inspectorSectionHeader();  // 13, bold
[[nodiscard]] const QFont &inspectorLabel();          // 12
[[nodiscard]] const QFont &inspectorValue();          // 12, medium
[[nodiscard]] const QFont &inspectorSegment();        // 12, medium
// The brand monospaced face at 11, medium; decided on first use, so when the
// font files were not registered by then it stays on the system's
// fixed-pitch font for the life of the process.
[[nodiscard]] const QFont &inspectorNumeric();

}  // namespace Font
