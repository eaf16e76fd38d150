#include "TeleprompterController.h"

#include "platform/UserDefaults.h"
#include "recording/ScreenRecordingCapture.h"
#include "recording/ScreenRecordingManager.h"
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

int TeleprompterOverlayModel::lineCountFromSetting(qint64 stored) {
  if (stored == 0) return kDefaultLineCount;
  return int(std::clamp<qint64>(stored, 2, 5));
}

QFont TeleprompterOverlayModel::font() {
  QFont font;
  font.setPixelSize(13);
  font.setWeight(QFont::Medium);
  return font;
}

QColor TeleprompterOverlayModel::accentColor() { return QColor(255, 214, 10); }

double TeleprompterOverlayModel::expandedHeight() const {
  const double lines = visibleLineCount * kLineHeight;
  return notch ? notch->height + 6 + lines + 24 : lines + 32;
}

QSizeF TeleprompterOverlayModel::islandSize() const {
  if (isExpanded) return {expandedWidth, expandedHeight()};
  return notch ? QSizeF(notch->width, notch->height) : QSizeF(140, 12);
}

int TeleprompterOverlayModel::topLineIndex() const {
  const int n = spokenWordCount;
  if (n < 1) return 0;
  const QList<int> &lineOfWord = layout.lineOfWord();
  const qsizetype wordCount = lineOfWord.size();
  const qsizetype last = std::clamp<qsizetype>(n - 1, 0, std::max<qsizetype>(wordCount - 1, 0));
  int index = wordCount == 0 ? 0 : lineOfWord[last];
  if (n - 1 < wordCount && (n == wordCount || lineOfWord[n] != lineOfWord[n - 1])) index += 1;
  const int lastTop = std::max<int>(int(layout.lines().size()) - visibleLineCount, 0);
  return std::clamp(index, 0, lastTop);
}

QColor TeleprompterOverlayModel::wordColor(qint64 wordIndex) const {
  const int n = spokenWordCount;
  if (wordIndex == n - 1) return accentColor();
  if (wordIndex < n - 1) return QColor::fromRgbF(1, 1, 1, 0.35f);
  return QColor::fromRgbF(1, 1, 1, 0.95f);
}

TeleprompterController::TeleprompterController(TeleprompterOverlay &overlay, QObject *parent)
    : QObject(parent), m_overlay(overlay) {}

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
  const UserDefaults &defaults = UserDefaults::standard();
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

void TeleprompterController::install(ScreenRecordingManager &manager) {
  auto &services = manager.services;
  services.beginTeleprompterSession = [this](std::optional<quint32> displayID, bool microphoneActive) {
    beginRecordingSession(displayID, microphoneActive);
  };
  services.setSpeechPaused = [this](bool paused) { setPaused(paused); };
  services.ingestMicrophone = [this](const float *samples, int frameCount, double) {
    if (samples && frameCount > 0) ingest(std::span(samples, size_t(frameCount)), ScreenRecordingCapture::kSampleRate);
  };
  services.endTeleprompterSession = [this] { endRecordingSession(); };
}
