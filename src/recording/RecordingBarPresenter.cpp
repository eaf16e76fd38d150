#include "RecordingBarPresenter.h"

#include "recording/RecordingLog.h"

#include <QTimer>

RecordingBarPresenter &RecordingBarPresenter::shared() {
  static RecordingBarPresenter *instance = new RecordingBarPresenter;
  return *instance;
}

void RecordingBarPresenter::toggle() { showPicker(); }

void RecordingBarPresenter::showPicker() { logLine(lcRecording, QStringLiteral("The recording bar is not available in this build yet")); }

void RecordingBarPresenter::showRecording(std::optional<quint32>) {}

void RecordingBarPresenter::hide() {}

RecordingAreaSelectionPresenter &RecordingAreaSelectionPresenter::shared() {
  static RecordingAreaSelectionPresenter *instance = new RecordingAreaSelectionPresenter;
  return *instance;
}

void RecordingAreaSelectionPresenter::selectArea(quint32, std::function<void(std::optional<QRectF>)> completion) {
  logLine(lcRecording, QStringLiteral("Area recording is not available in this build yet"));
  QTimer::singleShot(0, this, [completion] { completion(std::nullopt); });
}
