#pragma once

#include <QString>

// What the user hears of a capture, and the clipboard a text capture fills. GUI thread.
class CaptureFeedback {
public:
  virtual ~CaptureFeedback() = default;

  // The capture sound; nothing where the sound theme lacks it.
  virtual void playCaptureSound() = 0;
  // The alert sound of a text capture that found nothing.
  virtual void beep() = 0;
  // Replaces what the clipboard holds with the text.
  virtual void setClipboardText(const QString &text) = 0;
};
