#include "CaptureCoordinator.h"

#include "capture/CaptureFeedback.h"
#include "capture/CaptureHistory.h"
#include "capture/CaptureLog.h"
#include "capture/CapturePreview.h"
#include "capture/CaptureShelfHandOff.h"
#include "capture/CaptureTextRecognition.h"
#include "capture/ImageTextRecognizer.h"
#include "capture/NoticeSink.h"
#include "capture/Notices.h"
#include "desktop/GlimmoraPreferences.h"
#include "platform/FutureContinuation.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

namespace {

// A still road's end from the hand-off's result.
StillCaptureOutcome stillOutcome(const Result<QUrl> &stored) {
  if (!stored) return stored.error();
  return std::optional<QUrl>(stored.value());
}

// A failure of the history, as the capture road reports it.
Failure notSaved(const Failure &stored) { return Failure(CaptureFailureKind::notSaved, stored.message, stored.cause); }

Failure countdownRunning() {
  return Failure(CaptureFailureKind::countdownRunning,
                 QCoreApplication::translate("CaptureCoordinator", "Another capture's countdown is running."));
}

Failure tooManyWaiting() {
  return Failure(CaptureFailureKind::tooManyWaiting,
                 QCoreApplication::translate("CaptureCoordinator",
                                             "Too many captures are waiting for the screen-capture tool; this one was "
                                             "not taken."));
}

int delaySetting(const UserDefaults &defaults) {
  return int(std::clamp<qint64>(defaults.integerValue(GlimmoraPreferenceKeys::kCaptureDelaySeconds), 0, 3600));
}

}  // namespace

// Given back once: when the capture's tool run ends, or when a run that is
// dropped unanswered is forgotten.
class CaptureCoordinator::ToolTurn {
public:
  explicit ToolTurn(const std::shared_ptr<int> &count) : m_count(count) { ++*count; }
  ~ToolTurn() { release(); }
  ToolTurn(const ToolTurn &) = delete;
  ToolTurn &operator=(const ToolTurn &) = delete;
  void release() {
    if (const auto count = m_count.lock()) --*count;
    m_count.reset();
  }

private:
  std::weak_ptr<int> m_count;
};

std::shared_ptr<CaptureCoordinator::ToolTurn> CaptureCoordinator::takeToolTurn() {
  if (*m_capturesAtTool > kMaxWaitingCaptures) {
    logLine(lcCapture, tooManyWaiting().message);
    return nullptr;
  }
  return std::make_shared<ToolTurn>(m_capturesAtTool);
}

CaptureCoordinator::CaptureCoordinator(CaptureDesktop &desktop, CaptureStillTool &tool,
                                       CaptureTextRecognition &recognition, CaptureHistory &history,
                                       CaptureFeedback &feedback, CaptureShelfHandOff &shelf,
                                       CapturePreview &preview, const CapturedTextSecrets &secrets,
                                       NoticeSink &notices, UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_desktop(desktop), m_tool(tool), m_recognition(recognition), m_history(history),
      m_feedback(feedback), m_shelf(shelf), m_preview(preview), m_secrets(secrets), m_notices(notices),
      m_defaults(defaults) {}

void CaptureCoordinator::captureFullscreen() {
  performCaptureFullscreen([](const StillCaptureOutcome &) {});
}
void CaptureCoordinator::captureWindow() {
  performCaptureWindow([](const StillCaptureOutcome &) {});
}
void CaptureCoordinator::captureArea() {
  performCaptureArea([](const StillCaptureOutcome &) {});
}
void CaptureCoordinator::captureText() {
  performCaptureText([](const CaptureTextOutcome &) {});
}

void CaptureCoordinator::playSound() {
  if (GlimmoraPreferences::playSounds(m_defaults)) m_feedback.playCaptureSound();
}

void CaptureCoordinator::handOff(const QUrl &file, std::optional<quint32> displayID,
                                 const std::optional<CaptureSource> &source,
                                 const std::function<void(StillCaptureOutcome)> &done) {
  Result<QUrl> stored = m_preview.showPreview(file, displayID, source);
  if (!stored) stored = notSaved(stored.error());
  // The file is in the history: the caller hears now, the notices follow.
  QPointer<CaptureCoordinator> self(this);
  done(stillOutcome(stored));
  if (!self) return;
  if (!stored) {
    announceUnsaved(stored.error(), displayID);
    return;
  }
  Notices::captured(m_notices, m_defaults);
}

Failure CaptureCoordinator::announceUnsaved(const Failure &failure, std::optional<quint32> displayID) {
  m_notices.show(Notice{.kind = NoticeKind::error,
                        .title = tr("The capture could not be saved."),
                        .detail = failure.message,
                        .important = true,
                        .seconds = 6.0,
                        .displayID = displayID});
  return failure;
}

void CaptureCoordinator::performCaptureFullscreen(std::function<void(StillCaptureOutcome)> done) {
  const std::optional<quint32> displayID = m_desktop.activeDisplayID(false);
  m_shelf.placeShelf(displayID ? displayID : m_desktop.activeDisplayID(false));
  QPointer<CaptureCoordinator> self(this);
  m_desktop.countdown(delaySetting(m_defaults), displayID,
                     [self, displayID, done](CountdownAnswer answer) {
    if (answer == CountdownAnswer::busy) return done(countdownRunning());
    if (!self || answer != CountdownAnswer::proceed) return done(std::optional<QUrl>());
    const std::shared_ptr<ToolTurn> turn = self->takeToolTurn();
    if (!turn) return done(tooManyWaiting());
    const std::optional<CaptureSource> source =
        self->m_desktop.startSourceProbe(false)(CaptureProbeTarget::fullscreen, displayID);
    self->m_tool.captureFullscreen(displayID, [self, displayID, source, done, turn](const CaptureToolOutcome &tool) {
      turn->release();
      if (!tool) return done(tool.error());
      if (!self || !tool.value()) return done(std::optional<QUrl>());
      self->playSound();
      self->handOff(QUrl::fromLocalFile(*tool.value()), displayID, source, done);
    });
  });
}

void CaptureCoordinator::captureInteractively(bool window, std::function<void(StillCaptureOutcome)> done) {
  // Refused before the probe: each probe watches the pointer on a connection of its own.
  const std::shared_ptr<ToolTurn> turn = takeToolTurn();
  if (!turn) return done(tooManyWaiting());
  const ProbeFinish finishProbe = m_desktop.startSourceProbe(true);
  const bool shadow = m_defaults.boolValue(GlimmoraPreferenceKeys::kCaptureWindowShadow);
  const int delay = delaySetting(m_defaults);
  QPointer<CaptureCoordinator> self(this);
  auto finished = [self, window, finishProbe, done, turn](const CaptureToolOutcome &tool) {
    turn->release();
    const std::optional<CaptureSource> source =
        finishProbe(window ? CaptureProbeTarget::window : CaptureProbeTarget::area, std::nullopt);
    if (!tool) return done(tool.error());
    if (!self || !tool.value()) return done(std::optional<QUrl>());
    const std::optional<quint32> displayID = self->m_desktop.activeDisplayID(true);
    self->playSound();
    self->handOff(QUrl::fromLocalFile(*tool.value()), displayID, source, done);
  };
  if (window)
    m_tool.captureWindow(shadow, delay, finished);
  else
    m_tool.captureArea(shadow, delay, finished);
}

void CaptureCoordinator::performCaptureWindow(std::function<void(StillCaptureOutcome)> done) {
  captureInteractively(true, std::move(done));
}

void CaptureCoordinator::performCaptureArea(std::function<void(StillCaptureOutcome)> done) {
  captureInteractively(false, std::move(done));
}

void CaptureCoordinator::performCaptureText(std::function<void(CaptureTextOutcome)> done) {
  const std::shared_ptr<ToolTurn> turn = takeToolTurn();
  if (!turn) return done(CaptureTextOutcome::failedWith(tooManyWaiting()));
  const ProbeFinish finishProbe = m_desktop.startSourceProbe(true);
  const int delay = delaySetting(m_defaults);
  QPointer<CaptureCoordinator> self(this);
  m_tool.captureTextArea(delay, [self, finishProbe, done, turn](const CaptureToolOutcome &tool) {
    turn->release();
    const std::optional<QString> path = tool ? tool.value() : std::nullopt;
    // Recognition starts first: the source and the display are asked while it runs.
    const QFuture<QString> recognized = self && path ? self->m_recognition.recognizeText(*path) : QFuture<QString>();
    const std::optional<CaptureSource> source = finishProbe(CaptureProbeTarget::area, std::nullopt);
    if (!tool) return done(CaptureTextOutcome::failedWith(tool.error()));
    if (!self || !path) return done(CaptureTextOutcome{});
    const std::optional<quint32> displayID = self->m_desktop.activeDisplayID(true);
    const QString file = *path;
    FutureContinuation::whenReady(recognized, self.data(), [self, file, source, displayID, done](const QString &text) {
      if (text.trimmed().isEmpty()) {
        CaptureTextFeedbackPresenter::showNoTextFound(self->m_notices, displayID);
        if (GlimmoraPreferences::playSounds(self->m_defaults)) self->m_feedback.beep();
        QFile::remove(file);
        return done(CaptureTextOutcome{CaptureTextOutcome::Kind::noTextFound, {}});
      }
      self->m_feedback.setClipboardText(text);
      // The text is on the clipboard whatever happens to the history entry;
      // an import that fails is the store's to report.
      if (GlimmoraPreferences::savesCapturedTexts(self->m_defaults)) {
        if (const Result<QUrl> stored = self->m_history.importScreenshot(QUrl::fromLocalFile(file), source, text)) {
          self->m_history.pageURL(source, self.data(), [self, url = stored.value()](const std::optional<QString> &page) {
            if (self && page) self->m_history.setPageURL(url, *page);
          });
        }
      }
      CaptureTextFeedbackPresenter::showCopied(self->m_notices, text, self->m_secrets, displayID);
      self->playSound();
      QFile::remove(file);
      done(CaptureTextOutcome::copied(text));
    });
  });
}
