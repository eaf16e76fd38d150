#pragma once

#include "capture/CaptureDesktop.h"

class CaptureCountdownPresenter;

// The desktop's displays, the application's countdown card and the source probe.
class AppCaptureDesktop final : public CaptureDesktop {
public:
  // The card outlives this.
  explicit AppCaptureDesktop(CaptureCountdownPresenter &countdown) : m_countdown(countdown) {}

  [[nodiscard]] std::optional<quint32> activeDisplayID(bool preferPointer) const override;
  void countdown(int seconds, std::optional<quint32> displayID, std::function<void(CountdownAnswer)> done) override;
  [[nodiscard]] CaptureProbeFinish startSourceProbe(bool tracksPointer) override;

private:
  CaptureCountdownPresenter &m_countdown;
};
