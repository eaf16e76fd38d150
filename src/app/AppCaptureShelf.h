#pragma once

#include "capture/CaptureShelfHandOff.h"
#include "recording/RecordingShelfPlacement.h"

class GlimmoraApp;

// The application's shelf, as a capture moves it out of the picture and a
// recording moves it to its display.
class AppCaptureShelf final : public CaptureShelfHandOff, public RecordingShelfPlacement {
public:
  // The shelf is made after the roads that use it: each call finds it through `app`.
  explicit AppCaptureShelf(const GlimmoraApp &app) : m_app(app) {}

  void placeShelf(std::optional<quint32> displayID) override;

private:
  const GlimmoraApp &m_app;
};
