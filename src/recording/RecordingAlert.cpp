#include "RecordingAlert.h"

#include "recording/RecordingLog.h"

RecordingAlert::Runner &RecordingAlert::runner() {
  static Runner installed;
  return installed;
}

void RecordingAlert::run(const RecordingAlert &alert, Answer answer) {
  if (!answer) answer = [](int) {};
  if (runner()) return runner()(alert, std::move(answer));
  logLine(lcRecording, alert.message + QStringLiteral(": ") + alert.information);
  answer(0);
}
