#pragma once

#include "recording/ScreenRecordingCaptureTarget.h"

#include <QtGlobal>

#include <optional>

// The displays a recording is tied to and what the screen shows. GUI thread.
class RecordingDesktop {
public:
  virtual ~RecordingDesktop() = default;

  // The display under the pointer, else the frontmost window's; none without screens.
  [[nodiscard]] virtual std::optional<quint32> pointerDisplayID() const = 0;
  // The frontmost window's display, else the one under the pointer; none without screens.
  [[nodiscard]] virtual std::optional<quint32> frontDisplayID() const = 0;
  // The main display; none without screens.
  [[nodiscard]] virtual std::optional<quint32> mainDisplayID() const = 0;
  // The displays as they stand now and how windows are found.
  [[nodiscard]] virtual ScreenRecordingCaptureTarget::Desktop desktop() const = 0;
};
