#pragma once

// What the process holds that nothing uses once a burst of work is over: the
// allocator's freed pages and pictures cached for a single use.
class FreedMemory {
public:
  virtual ~FreedMemory() = default;
  // Gives it back to the system; what asks for it later is made again. GUI thread.
  virtual void giveBack() = 0;
};
