#include "RecordingCountdownCard.h"

#include "capture/widgets/CaptureCountdownPresenter.h"

void RecordingCountdownCard::run(int seconds, std::optional<quint32> displayID,
                                 std::function<void(bool proceed)> done) {
  // The card refuses a second countdown: this start never begins.
  if (seconds > 0 && m_countdown.isRunning()) return done(false);
  m_countdown.runIfNeeded(seconds, displayID, std::move(done));
}

void RecordingCountdownCard::cancel() { m_countdown.cancel(); }
