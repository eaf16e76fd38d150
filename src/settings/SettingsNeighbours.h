#pragma once

#include "library/CaptureLibraryItem.h"

#include <optional>

class QWidget;

// What the settings and welcome windows hand off to the rest of the
// application, above them: the library, the welcome again, the library
// index and the mascot's settings. GUI thread.
class SettingsNeighbours {
public:
  virtual ~SettingsNeighbours() = default;

  // Opens the library on `filter`; none leaves its scope alone.
  virtual void showLibrary(std::optional<CaptureLibraryFilter> filter) = 0;
  // The About pane's "See again": the application's welcome window.
  virtual void showWelcomeAgain() = 0;
  // Has the library index sync again with its latest items, after a change
  // of the library-analysis switches.
  virtual void resyncLibraryIndex() = 0;
  // A new mascot settings group for the General pane, owned by the caller;
  // none leaves the pane without one.
  [[nodiscard]] virtual QWidget *makeMascotSection() = 0;
};
