#include "RecordingAlert.h"

#include "recording/RecordingLog.h"

RecordingAlert::Runner &RecordingAlert::runner() {
  static Runner installed;
  return installed;
}

int RecordingAlert::run(const RecordingAlert &alert) {
  if (runner()) return runner()(alert);
  logLine(lcRecording, alert.message + QStringLiteral(": ") + alert.information);
  return 0;
}
