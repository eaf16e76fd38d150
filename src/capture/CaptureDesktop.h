#pragma once

#include "capture/CaptureSource.h"

#include <QtGlobal>

#include <functional>
#include <optional>

// How a countdown request ends.
enum class CountdownAnswer {
  proceed,
  cancelled,  // the user ended it
  busy,       // another countdown is on screen: this one never started
};

// What a source probe is finished with.
enum class CaptureProbeTarget { fullscreen, window, area };

// Finishes a started source probe, once: what the capture showed, when it can be told.
using CaptureProbeFinish =
    std::function<std::optional<CaptureSource>(CaptureProbeTarget, std::optional<quint32> displayID)>;

// The desktop a capture road stands on: its displays, the countdown card and
// the probe that names what a capture shows. GUI thread.
class CaptureDesktop {
public:
  virtual ~CaptureDesktop() = default;

  // The display under the pointer (preferPointer) or the frontmost window's; none without screens.
  [[nodiscard]] virtual std::optional<quint32> activeDisplayID(bool preferPointer) const = 0;
  // Counts `seconds` down on the display and answers once; no seconds proceed at once.
  virtual void countdown(int seconds, std::optional<quint32> displayID, std::function<void(CountdownAnswer)> done) = 0;
  // Starts watching what a capture shows, following the pointer or not; the result finishes it once.
  [[nodiscard]] virtual CaptureProbeFinish startSourceProbe(bool tracksPointer) = 0;
};
