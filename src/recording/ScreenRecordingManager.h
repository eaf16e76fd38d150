#pragma once

#include "recording/RecordingSession.h"

#include <QObject>

#include <functional>
#include <optional>

#include <QRectF>

enum class ScreenRecordingState { idle, starting, recording, paused, finishing };

// What to record: a whole display, one window, or an area of a display.
struct ScreenRecordingSource {
  enum class Kind { fullscreen, window, area };
  Kind kind = Kind::fullscreen;
  quint32 displayID = 0;  // fullscreen and area
  quint32 windowID = 0;   // window: the X11 window
  QRectF rect;            // area, in global screen coordinates
  bool operator==(const ScreenRecordingSource &) const = default;
};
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

  // Starts one recording of the source when idle.
  void startRecording(const ScreenRecordingSource &source);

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
