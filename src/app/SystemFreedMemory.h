#pragma once

#include "app/FreedMemory.h"

// The allocator's free pages (FreedHeap) and Qt's pixmap cache, which keeps
// for instance the window icon drawn at each size the window manager is told;
// and, while no window of ours is active, the GUI thread's font engines.
class SystemFreedMemory final : public FreedMemory {
public:
  void giveBack() override;
};
