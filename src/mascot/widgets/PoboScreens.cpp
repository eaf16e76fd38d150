#include "PoboScreens.h"

#include "desktop/ActiveDisplayResolver.h"
#include "mascot/PoboPresence.h"

#include <QGuiApplication>
#include <QScreen>

namespace PoboScreens {

namespace {
QList<QRectF> screenFrames(const QList<QScreen *> &screens) {
  QList<QRectF> frames;
  for (const QScreen *screen : screens) frames << QRectF(screen->geometry());
  return frames;
}
}  // namespace

QScreen *rightMost() {
  const QList<QScreen *> screens = QGuiApplication::screens();
  const std::optional<int> index = PoboPresence::rightMostIndex(screenFrames(screens));
  return index ? screens[*index] : QGuiApplication::primaryScreen();
}

QScreen *containing(QPointF point) {
  const QList<QScreen *> screens = QGuiApplication::screens();
  const std::optional<int> index = PoboPresence::screenIndexContaining(screenFrames(screens), point);
  return index ? screens[*index] : QGuiApplication::primaryScreen();
}

QString identity(const QScreen *screen) { return screen ? screen->name() : QString(); }

QScreen *withIdentity(const QString &identity) {
  if (identity.isEmpty()) return nullptr;
  for (QScreen *screen : QGuiApplication::screens())
    if (screen->name() == identity) return screen;
  return nullptr;
}

bool fullScreenApp(PoboPresence::FullScreenCache &cache, const QScreen *screen) {
  return cache.fullScreenApp(ActiveDisplayResolver::displayID(screen));
}

}  // namespace PoboScreens
