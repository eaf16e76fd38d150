#pragma once

// The capture shelf as the windows that edit captures see it: tucked away
// while one is open. Declared here, below the shelf, and implemented by the
// application. GUI thread.
class EditorShelfTuck {
public:
  virtual ~EditorShelfTuck() = default;

  // The first editor opened: the shelf steps aside.
  virtual void tuckShelf() = 0;
  // The last editor closed: the shelf comes back.
  virtual void untuckShelf() = 0;
};
