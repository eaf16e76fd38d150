#pragma once

#include <QPointF>
#include <QString>

#include <optional>

class QScreen;
namespace PoboPresence {
class FullScreenCache;
}

// The screens as the mascot sees them: the right-most one, the one under a
// point, and the identity under which the free mascot remembers its screen
// (the output's name, stable across reconnects).
namespace PoboScreens {

[[nodiscard]] QScreen *rightMost();
[[nodiscard]] QScreen *containing(QPointF point);
[[nodiscard]] QString identity(const QScreen *screen);
// None for the empty text or a screen no longer connected.
[[nodiscard]] QScreen *withIdentity(const QString &identity);
// Whether another application is full screen on it, as the cache last read.
[[nodiscard]] bool fullScreenApp(PoboPresence::FullScreenCache &cache, const QScreen *screen);

}  // namespace PoboScreens
