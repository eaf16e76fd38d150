#pragma once

struct Notice;

// Where the application's notices go, without a window or a sound: the
// mascot speaks them or shows them in its pill. GUI thread.
class NoticeSink {
public:
  virtual ~NoticeSink() = default;
  // Tells the user what happened; returns at once.
  virtual void show(const Notice &notice) = 0;
};
