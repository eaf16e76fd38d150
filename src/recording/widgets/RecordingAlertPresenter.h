#pragma once

#include "recording/RecordingAlert.h"

// Shows a recording's alerts as modal message boxes in front of everything.
namespace RecordingAlertPresenter {

// Runs the alert and returns the index of the chosen button.
int run(const RecordingAlert &alert);
// Makes it the runner of every recording alert.
void install();

}  // namespace RecordingAlertPresenter
