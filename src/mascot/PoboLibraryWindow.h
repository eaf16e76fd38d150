#pragma once

#include <QString>

// The library window as the quick panel opens it. GUI thread.
class PoboLibraryWindow {
public:
  virtual ~PoboLibraryWindow() = default;

  // Opens the library on its texts, its search cleared.
  virtual void showTexts() = 0;
  // Opens the library on everything with its search cleared, then searches
  // for `query` when it is not empty.
  virtual void search(const QString &query) = 0;
  // Opens the library leaving its scope and search alone.
  virtual void showLibrary() = 0;
};
