#pragma once

// When the library's background reading gives way to the rest of the
// machine. Asked before every item the index reads. GUI thread.
class LibraryIndexPacing {
public:
  virtual ~LibraryIndexPacing() = default;

  // True while the index must wait before its next read.
  [[nodiscard]] virtual bool shouldPause() = 0;
};
