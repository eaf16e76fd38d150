#pragma once

#include "recording/CaptureManifest.h"
#include "recording/ScreenRecordingSource.h"

#include <optional>

// Names what a display or area recording shows (a window recording names itself). GUI thread.
class RecordingSourceNaming {
public:
  virtual ~RecordingSourceNaming() = default;

  // The application and window in front on the source's display; none when it cannot be told.
  [[nodiscard]] virtual std::optional<CaptureManifest::Source> captureSource(const ScreenRecordingSource &source) = 0;
};
