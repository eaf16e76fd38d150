#include "SystemFreedMemory.h"

#include "app/AppLog.h"
#include "platform/FreedHeap.h"

#include <QElapsedTimer>
#include <QPixmapCache>

void SystemFreedMemory::giveBack() {
  QElapsedTimer clock;
  clock.start();
  // The cache first: what it frees goes back with the rest.
  QPixmapCache::clear();
  const bool given = FreedHeap::giveBack();
  qCDebug(lcAppMemory).noquote() << (given ? QStringLiteral("gave back freed memory") : QStringLiteral("no freed memory to give back"))
                                 << QStringLiteral("in %1 us").arg(clock.nsecsElapsed() / 1000);
}
