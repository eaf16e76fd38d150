#pragma once

#include "capture/ScreenshotHistoryItem.h"
#include "recording/RecordingProjectStore.h"
#include "recording/ScreenRecordingManager.h"

#include <QList>

#include <optional>

// What the tray menu lists: the recent captures, the recording projects and
// the recording's state, and how it has them read again. GUI thread.
class MenuContents {
public:
  virtual ~MenuContents() = default;

  // The capture history, newest first; none while it is still being read.
  [[nodiscard]] virtual std::optional<QList<ScreenshotHistoryItem>> historyItems() const = 0;
  [[nodiscard]] virtual QList<RecordingProjectSummary> projects() const = 0;
  [[nodiscard]] virtual ScreenRecordingState recordingState() const = 0;
  // Re-reads the capture history and rescans the recording projects; returns at once.
  virtual void refreshStores() = 0;
  // Rescans the recording projects before one opens.
  virtual void reloadProjects() = 0;
};
