#pragma once

#include "recording/RecordingSourceNaming.h"

// Names a display or area recording by the capture layer's probe of the frontmost window.
class AppRecordingSourceNaming final : public RecordingSourceNaming {
public:
  [[nodiscard]] std::optional<CaptureManifest::Source> captureSource(const ScreenRecordingSource &source) override;
};
