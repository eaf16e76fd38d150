#pragma once

#include "recording/RecordingAlert.h"

// Shows a recording's alerts as modal message boxes in front of everything.
namespace RecordingAlertPresenter {

// Shows the alert and returns at once; `answer` gets the index of the chosen button.
void run(const RecordingAlert &alert, RecordingAlert::Answer answer);
// Makes it the runner of every recording alert.
void install();

}  // namespace RecordingAlertPresenter
