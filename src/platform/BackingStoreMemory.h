#pragma once

#include <QSize>

class QBackingStore;

// The first paint of a large window writes every page of its backing store,
// and the kernel hands out each page at its first touch: for a 1080p window
// about 2 000 faults, some 20 ms of the GUI thread. Made as soon as the window
// is shown and faulted in on a worker, the store is there when the first
// expose paints, while the GUI thread lays out the window meanwhile.
namespace BackingStoreMemory {

// Gives `store` its image for `size` (device-independent pixels, as Qt's own
// repaint asks for it) and has a worker fault the image's pages in. Nothing
// when the store has no platform window yet or paints into something other
// than an image in memory. Safe if the store goes before the worker runs:
// the kernel then refuses the range, or faults in what lies there now, which
// writes nothing either.
void prepare(QBackingStore *store, QSize size);

}  // namespace BackingStoreMemory
