#pragma once

#include "recording/RecordingTeleprompter.h"
#include "recording/teleprompter/TeleprompterOverlay.h"
#include "recording/teleprompter/TeleprompterOverlayModel.h"
#include "recording/teleprompter/TeleprompterPreferenceKeys.h"
#include "recording/teleprompter/TeleprompterScriptMatcher.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

class TeleprompterAudioTracker;
class UserDefaults;

// "12 words · about 5 s": how long a script takes to read at 150 words a minute.
[[nodiscard]] QString teleprompterReadingSummary(const QString &script);

// Whether and how the teleprompter runs during a recording: shows the script
// on the recorded display and follows the microphone through it.
// GUI thread, except ingest(), which the recording's audio thread calls.
class TeleprompterController final : public QObject, public RecordingTeleprompter {
  Q_OBJECT
public:
  // The script and its switch are read from `defaults`, which outlives the controller.
  TeleprompterController(TeleprompterOverlay &overlay, const UserDefaults &defaults, QObject *parent = nullptr);

  // Makes the follower of a recording; left empty, the speech engine follows.
  std::function<std::shared_ptr<TeleprompterAudioTracker>(const TeleprompterScriptMatcher &,
                                                          std::function<void(int)> onProgress)>
      makeTracker;

  void beginRecordingSession(std::optional<quint32> displayID, bool microphoneActive);
  void ingest(std::span<const float> samples, int sampleRate);
  void setPaused(bool paused);
  // Stops following and closes the island.
  void endRecordingSession();
  [[nodiscard]] std::shared_ptr<TeleprompterAudioTracker> activeEngine() const;

  // The recorder's teleprompter: each recording's session.
  void beginSession(std::optional<quint32> displayID, bool microphoneActive) override;
  void setSpeechPaused(bool paused) override;
  void ingestMicrophone(const float *samples, int frameCount, double uptime) override;
  void endSession() override;

private:
  void setActiveEngine(std::shared_ptr<TeleprompterAudioTracker> engine);

  // Lends each speech engine its thread; declared first so that it goes last,
  // waiting for an engine still winding down.
  QThreadPool m_speechWork;
  TeleprompterOverlay &m_overlay;
  const UserDefaults &m_defaults;
  mutable std::mutex m_engineLock;
  std::shared_ptr<TeleprompterAudioTracker> m_activeEngine;
  quint64 m_session = 0;
};
