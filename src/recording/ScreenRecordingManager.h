#pragma once

#include "recording/RecordingSession.h"

#include <QObject>

#include <functional>
#include <optional>

enum class ScreenRecordingState { idle, starting, recording, paused, finishing };
enum class ScreenRecordingFinishAction { preview, discard, restart, terminate };

// The one screen recording at a time. Until recording lands it never leaves idle.
class ScreenRecordingManager final : public QObject {
  Q_OBJECT
public:
  using FinishHandler = std::function<void(const RecordingSession &, std::optional<quint32> displayID)>;
  using TerminationCompletion = std::function<void(const std::optional<RecordingSession> &)>;

  static ScreenRecordingManager &shared();

  [[nodiscard]] ScreenRecordingState state() const { return m_state; }
  [[nodiscard]] double elapsedTime() const { return m_elapsedTime; }

  [[nodiscard]] ScreenRecordingFinishAction finishAction() const { return m_finishAction; }
  void setFinishAction(ScreenRecordingFinishAction action) { m_finishAction = action; }

  void setOnFinishRecording(FinishHandler handler);
  [[nodiscard]] const FinishHandler &onFinishRecording() const { return m_onFinishRecording; }

  TerminationCompletion terminationCompletion;

  // Sets finishing, stops the recorders and acts on the finish action once saved.
  void stopCaptureAndFinish();
  // Only while recording or paused: finish with the preview action.
  void stopRecording();

Q_SIGNALS:
  void stateChanged();
  void onFinishRecordingChanged();

private:
  ScreenRecordingState m_state = ScreenRecordingState::idle;
  double m_elapsedTime = 0;
  ScreenRecordingFinishAction m_finishAction = ScreenRecordingFinishAction::preview;
  FinishHandler m_onFinishRecording;
};
