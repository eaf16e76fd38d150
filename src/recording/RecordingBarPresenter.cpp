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

void RecordingAreaSelectionPresenter::selectArea(quint32 displayID, Completion completion) {
  finish(std::nullopt);
  if (!view.show) {
    logLine(lcRecording, QStringLiteral("Area selection is not available without an interface"));
    QTimer::singleShot(0, this, [completion] { completion(std::nullopt); });
    return;
  }
  m_completion = std::move(completion);
  if (!view.show(displayID)) {
    logWarning(lcRecording, QStringLiteral("No screen shows display %1: the area selection ends").arg(displayID));
    finish(std::nullopt);
  }
}

void RecordingAreaSelectionPresenter::finish(std::optional<QRectF> rect) {
  Completion completion = std::exchange(m_completion, {});
  if (view.hide) view.hide();
  if (completion) completion(rect);
}
