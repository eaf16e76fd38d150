#include "SystemFreedMemory.h"

#include "app/AppLog.h"
#include "platform/FreedHeap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPixmapCache>

void SystemFreedMemory::giveBack() {
  QElapsedTimer clock;
  clock.start();
  // The caches first: what they free goes back with the rest.
  QPixmapCache::clear();
  // While none of our windows is in use, the GUI thread's font engines go
  // too (with their shaping tables, a few hundred kB after a window's text):
  // the next paint makes again the ones it needs, about a millisecond each.
  const bool fontsDropped = !QApplication::activeWindow();
  if (fontsDropped) QFont::cleanup();
  const bool given = FreedHeap::giveBack();
  // The GUI thread's stack too: a first layout's deep calls left tens of kB.
  FreedHeap::giveBackUnusedStack();
  qCDebug(lcAppMemory).noquote() << (given ? QStringLiteral("gave back freed memory") : QStringLiteral("no freed memory to give back"))
                                 << (fontsDropped ? QStringLiteral("and the font engines") : QString())
                                 << QStringLiteral("in %1 us").arg(clock.nsecsElapsed() / 1000);
}
