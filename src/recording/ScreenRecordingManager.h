#pragma once

#include "recording/CaptureManifest.h"
#include "recording/PointerActivityRecorder.h"
#include "recording/RecordingAlert.h"
#include "recording/RecordingAlerts.h"
#include "recording/RecordingKeystrokeRecorder.h"
#include "recording/RecordingSession.h"
#include "recording/ScreenRecordingCapture.h"
#include "recording/ScreenRecordingCaptureOptions.h"
#include "recording/ScreenRecordingCaptureTarget.h"
#include "recording/ScreenRecordingSource.h"
#include "recording/ScreenRecordingStart.h"
#include "recording/ScreenRecordingWriter.h"

#include <QDateTime>
#include <QObject>
#include <QRectF>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

struct CameraRecordingResult;
class CameraRecordingManager;
class QThreadPool;
class RecordingDesktop;
class RecordingInputJournal;
class RecordingShelfPlacement;
class RecordingSourceNaming;
class RecordingTeleprompter;
class SleepInhibitor;
class UserDefaults;

enum class ScreenRecordingState { idle, starting, recording, paused, finishing };
enum class ScreenRecordingFinishAction { preview, discard, restart, terminate };

// The one screen recording at a time: from the request to record a display,
// a window or an area to the moment its project folder is handed over.
// GUI thread only; samples are handled on the capture's threads.
class ScreenRecordingManager final : public QObject, public ScreenRecordingStart {
  Q_OBJECT
public:
  using FinishHandler = std::function<void(const RecordingSession &, std::optional<quint32> displayID)>;
  using TerminationCompletion = std::function<void(const std::optional<RecordingSession> &)>;

  // Records the camera movie with `camera` and the inputs `defaults` holds,
  // shows its warnings and failures through `alerts` and leaves the keys of
  // `shortcuts` out of the keystrokes; every collaborator outlives the manager.
  ScreenRecordingManager(CameraRecordingManager &camera, RecordingDesktop &desktop, RecordingShelfPlacement &shelf,
                         RecordingSourceNaming &naming, RecordingTeleprompter &teleprompter, RecordingAlerts &alerts,
                         const RecordingShortcutKeys &shortcuts, UserDefaults &defaults, QObject *parent = nullptr);
  ~ScreenRecordingManager() override;

  [[nodiscard]] ScreenRecordingState state() const { return m_state; }
  [[nodiscard]] double elapsedTime() const { return m_elapsedTime; }
  // The display of the recording under way, when it has one.
  [[nodiscard]] std::optional<quint32> displayID() const { return m_displayID; }
  // What the recording under way shows, in root pixels, from its start until
  // it is idle again; the application's floating panels stay out of it.
  [[nodiscard]] std::optional<QRectF> recordedArea() const { return m_recordedArea; }
  [[nodiscard]] std::optional<QString> errorMessage() const { return m_errorMessage; }
  // "%02d:%02d" of the whole seconds; minutes are not wrapped into hours.
  [[nodiscard]] QString formattedElapsedTime() const;
  [[nodiscard]] static QString formatElapsedTime(double seconds);
  // The folder being written while a recording is not idle.
  [[nodiscard]] std::optional<QUrl> activeSessionDirectoryURL() const;

  void setOnFinishRecording(FinishHandler handler);
  [[nodiscard]] const FinishHandler &onFinishRecording() const { return m_onFinishRecording; }

  // Loads the movie module on the devices' worker, once, ahead of a start:
  // the bar asks as it shows its picker.
  void prepareMediaModule();
  // Accepts a start when idle; the rest runs after this returns.
  void startRecording(const ScreenRecordingSource &source) override;
  void pauseRecording();
  void resumeRecording();
  // Finish and hand the folder over (preview), record again (restart) or delete it (discard).
  void stopRecording();
  void restartRecording();
  void deleteRecording();
  // The quit's hand-off: the completion gets the saved folder, or none, exactly once.
  void finishRecordingForTermination(TerminationCompletion completion);

  // The same hand-off for callers that set the pieces themselves.
  TerminationCompletion terminationCompletion;
  [[nodiscard]] ScreenRecordingFinishAction finishAction() const { return m_finishAction; }
  void setFinishAction(ScreenRecordingFinishAction action) { m_finishAction = action; }
  // Stops and finalises by the finish action; one stop at a time.
  void stopCaptureAndFinish();

  // What a recording holds back on its disk, so that a full disk still lets
  // its finish write the recorded input, the manifest and the history record.
  static constexpr qint64 kFinishReserveBytes = qint64(16) << 20;

  [[nodiscard]] static RecordingAlert startFailureAlert(const QString &description);
  [[nodiscard]] static RecordingAlert recordingResultAlert(const QString &message, bool footageWasSaved);

Q_SIGNALS:
  // A recording was accepted on the display (none for a window off every screen);
  // its bar shows there. Emitted again when a restart starts over.
  void displayChosen(std::optional<quint32> displayID);
  // The area of an area recording, in root pixels, just after its display was chosen.
  void areaChosen(quint32 displayID, const QRectF &area);
  // The recording's bar and outline are done with: it ended, failed or was thrown away.
  void recordingClosed();
  void stateChanged();
  void elapsedTimeChanged();
  void errorMessageChanged();
  void onFinishRecordingChanged();

private:

  void setState(ScreenRecordingState state);
  void setElapsedTime(double seconds);
  void setErrorMessage(std::optional<QString> message);
  [[nodiscard]] bool isStarting(const RecordingSession &session) const;
  void updateElapsedTime();
  void startTimer();
  void endActivity();

  // The start task, one step after each wait.
  void runStart(quint64 generation, std::optional<quint32> displayID, ScreenRecordingSource source);
  void startWithDevices(quint64 generation, std::optional<quint32> displayID, ScreenRecordingSource source,
                        ScreenRecordingCaptureOptions chosen, ScreenRecordingCaptureOptions::Availability devices);
  void startWithOptions(quint64 generation, std::optional<quint32> displayID, ScreenRecordingSource source,
                        ScreenRecordingCaptureOptions options);
  void startWithMovie(quint64 generation, std::optional<quint32> displayID, ScreenRecordingSource source,
                      ScreenRecordingCaptureOptions options, ScreenRecordingCaptureTarget target,
                      RecordingSession session, const ScreenRecordingWriter::Prepared &movie);
  void finishStart(quint64 generation, ScreenRecordingSource source, ScreenRecordingCaptureOptions options,
                   ScreenRecordingCaptureTarget target, RecordingSession session);
  void wireCallbacks();

  void handleCaptureError(const Failure &failure);
  void handleWriterFailure(const Failure &failure);
  void finishFailedStart(const QString &description);
  void finalizeSession(const ScreenRecordingWriterResult &result, const std::optional<CameraRecordingResult> &camera);
  void finishSession(const ScreenRecordingWriterResult &result, bool usable, const QStringList &warnings);
  void cleanupAfterRecording();
  void closeRecording();
  void answerTermination(const std::optional<RecordingSession> &session);

  CameraRecordingManager &m_camera;
  RecordingDesktop &m_desktop;
  RecordingShelfPlacement &m_shelf;
  RecordingSourceNaming &m_naming;
  RecordingTeleprompter &m_teleprompter;
  RecordingAlerts &m_alerts;
  const RecordingShortcutKeys &m_shortcuts;
  UserDefaults &m_defaults;
  ScreenRecordingState m_state = ScreenRecordingState::idle;
  double m_elapsedTime = 0;
  std::optional<QString> m_errorMessage;
  FinishHandler m_onFinishRecording;
  ScreenRecordingCapture m_capture;
  ScreenRecordingWriter m_writer;
  PointerActivityRecorder m_pointerActivityRecorder;
  RecordingKeystrokeRecorder m_keystrokeRecorder;
  std::optional<quint32> m_displayID;
  std::optional<QRectF> m_recordedArea;
  std::optional<RecordingSession> m_session;
  CaptureManifest m_manifest;
  // Monotonic seconds of the stream's start and of the open pause.
  std::optional<double> m_startedAt;
  std::optional<double> m_pausedAt;
  double m_accumulatedPauseDuration = 0;
  QTimer m_timer;
  ScreenRecordingFinishAction m_finishAction = ScreenRecordingFinishAction::preview;
  bool m_isStopping = false;
  std::optional<ScreenRecordingSource> m_currentSource;
  std::unique_ptr<SleepInhibitor> m_activity;
  // Declared after the recorders and the writer it reads, so that it ends first.
  std::unique_ptr<RecordingInputJournal> m_inputJournal;
  // Told apart so that a start task outlived by its recording gives up.
  quint64 m_startGeneration = 0;
  bool m_preparedMediaModule = false;
  // Lists the devices of a start and writes a finished recording's documents,
  // apart from Qt's global pool, which painting waits on.
  std::unique_ptr<QThreadPool> m_devices;
};
