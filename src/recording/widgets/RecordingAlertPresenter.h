#pragma once

#include "recording/RecordingAlerts.h"

// Shows a recording's alerts as modal message boxes in front of everything.
class RecordingAlertPresenter final : public RecordingAlerts {
public:
  void run(const RecordingAlert &alert, RecordingAlert::Answer answer) override;
};
