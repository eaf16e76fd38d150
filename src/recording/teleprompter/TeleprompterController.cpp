#include "TeleprompterController.h"

#include "platform/UserDefaults.h"
#include "recording/ScreenRecordingCapture.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/teleprompter/TeleprompterScriptText.h"
#include "recording/teleprompter/TeleprompterSpeechEngine.h"

#include <QPointer>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace {

const QString &kTeleprompterEnabledKey = TeleprompterPreferenceKeys::kEnabled;
const QString &kTeleprompterScriptKey = TeleprompterPreferenceKeys::kScript;

}  // namespace

QString teleprompterReadingSummary(const QString &script) {
  const qsizetype words = TeleprompterScriptText::displayWords(script).size();
  if (words == 0) return QObject::tr("No script yet");
  // Halves round away from zero.
  const qint64 seconds = qint64(std::floor(double(words) / 150.0 * 60.0 + 0.5));
  QString duration;
  if (seconds > 59) {
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    duration = rest > 0 ? QObject::tr("%1 min %2 s").arg(minutes).arg(rest) : QObject::tr("%1 min").arg(minutes);
  } else {
    duration = QObject::tr("%1 s").arg(std::max<qint64>(1, seconds));
  }
  if (words == 1) return QObject::tr("1 word · about %1").arg(duration);
  return QObject::tr("%1 words · about %2").arg(words).arg(duration);
}

TeleprompterController::TeleprompterController(TeleprompterOverlay &overlay, const UserDefaults &defaults,
                                               QObject *parent)
    : QObject(parent), m_overlay(overlay), m_defaults(defaults) {}

std::shared_ptr<TeleprompterAudioTracker> TeleprompterController::activeEngine() const {
  std::lock_guard guard(m_engineLock);
  return m_activeEngine;
}

void TeleprompterController::setActiveEngine(std::shared_ptr<TeleprompterAudioTracker> engine) {
  std::shared_ptr<TeleprompterAudioTracker> previous;
  {
    std::lock_guard guard(m_engineLock);
    previous = std::exchange(m_activeEngine, std::move(engine));
  }
  if (previous) previous->finish();
}

void TeleprompterController::beginRecordingSession(std::optional<quint32> displayID, bool microphoneActive) {
  const quint64 session = ++m_session;
  setActiveEngine(nullptr);
  m_overlay.hideIsland();
  const UserDefaults &defaults = m_defaults;
  if (!defaults.boolValue(kTeleprompterEnabledKey)) return;
  const QString script = defaults.string(kTeleprompterScriptKey).value_or(QString());
  if (script.trimmed().isEmpty()) return;
  m_overlay.showScript(script, displayID);
  if (!microphoneActive) return;
  const TeleprompterScriptMatcher matcher(script);
  if (matcher.isEmpty()) return;

  QPointer<TeleprompterController> self(this);
  auto onProgress = [self, session](int count) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, session, count] {
          // A late count of an earlier recording moves nothing.
          if (!self || self->m_session != session) return;
          self->m_overlay.updateProgress(count);
        },
        Qt::QueuedConnection);
  };
  if (makeTracker) {
    setActiveEngine(makeTracker(matcher, std::move(onProgress)));
    return;
  }
  auto engine = std::make_shared<TeleprompterSpeechEngine>(m_speechWork, matcher, std::move(onProgress),
                                                           TeleprompterSpeechEngine::recognizerFor(script));
  engine->start();
  setActiveEngine(std::move(engine));
}

void TeleprompterController::ingest(std::span<const float> samples, int sampleRate) {
  if (const auto engine = activeEngine()) engine->ingest(samples, sampleRate);
}

void TeleprompterController::setPaused(bool paused) {
  if (const auto engine = activeEngine()) engine->setPaused(paused);
}

void TeleprompterController::endRecordingSession() {
  ++m_session;
  setActiveEngine(nullptr);
  m_overlay.hideIsland();
}

void TeleprompterController::beginSession(std::optional<quint32> displayID, bool microphoneActive) {
  beginRecordingSession(displayID, microphoneActive);
}

void TeleprompterController::setSpeechPaused(bool paused) { setPaused(paused); }

void TeleprompterController::ingestMicrophone(const float *samples, int frameCount, double) {
  if (samples && frameCount > 0) ingest(std::span(samples, size_t(frameCount)), ScreenRecordingCapture::kSampleRate);
}

void TeleprompterController::endSession() { endRecordingSession(); }
