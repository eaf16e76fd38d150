#pragma once

#include "recording/RecordingStartCountdown.h"

class CaptureCountdownPresenter;

// The countdown card of the still captures, which a recording's start shares.
class RecordingCountdownCard final : public RecordingStartCountdown {
public:
  // The card outlives this.
  explicit RecordingCountdownCard(CaptureCountdownPresenter &countdown) : m_countdown(countdown) {}

  void run(int seconds, std::optional<quint32> displayID, std::function<void(bool proceed)> done) override;
  void cancel() override;

private:
  CaptureCountdownPresenter &m_countdown;
};
