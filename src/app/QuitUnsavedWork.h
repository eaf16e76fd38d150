#pragma once

// What a quit would lose, as the quit guard reads it and keeps what it can. GUI thread.
class QuitUnsavedWork {
public:
  virtual ~QuitUnsavedWork() = default;

  // Has the open editors write their drafts; says so when one could not be kept.
  virtual void flushDrafts() = 0;
  // The recording projects with unsaved edits.
  [[nodiscard]] virtual int unsavedProjectCount() const = 0;
  // The shelf's captures that are not in the save folder.
  [[nodiscard]] virtual int unsavedCaptureCount() const = 0;
};
