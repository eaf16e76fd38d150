#pragma once

#include "recording/RecordingDesktop.h"

// The running desktop's screens and windows.
class SystemRecordingDesktop final : public RecordingDesktop {
public:
  [[nodiscard]] std::optional<quint32> pointerDisplayID() const override;
  [[nodiscard]] std::optional<quint32> frontDisplayID() const override;
  [[nodiscard]] std::optional<quint32> mainDisplayID() const override;
  [[nodiscard]] ScreenRecordingCaptureTarget::Desktop desktop() const override;
};
