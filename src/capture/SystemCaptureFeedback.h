#pragma once

#include "capture/CaptureFeedback.h"

// The desktop's sounds and clipboard.
class SystemCaptureFeedback final : public CaptureFeedback {
public:
  void playCaptureSound() override;
  void beep() override;
  void setClipboardText(const QString &text) override;
};
