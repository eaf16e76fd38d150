#include "CaptureCoordinator.h"

#include "capture/BrowserPageProbe.h"
#include "capture/CaptureLog.h"
#include "capture/CaptureSourceProbe.h"
#include "capture/ImageTextRecognizer.h"
#include "capture/Notices.h"
#include "capture/ScreenshotManager.h"
#include "desktop/ActiveDisplayResolver.h"
#include "capture/AfterCaptureActions.h"
#include "desktop/GlimmoraPreferences.h"
#include "platform/FutureContinuation.h"
#include "platform/SystemSound.h"
#include "platform/UserDefaults.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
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

int delaySetting(const QString &key) { return int(std::clamp<qint64>(UserDefaults::standard().integerValue(key), 0, 3600)); }

// The capture sound, made on first use; none when the sound theme lacks it.
SystemSound *captureSound() {
  static SystemSound *sound = [] {
    auto *made = new SystemSound(QStringLiteral("screen-capture"));
    if (made->isValid()) return made;
    delete made;
    return static_cast<SystemSound *>(nullptr);
  }();
  return sound;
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

CaptureCoordinator::CaptureCoordinator(QObject *parent) : QObject(parent) {
  services.activeDisplayID = [](bool preferPointer) {
    using Preference = ActiveDisplayResolver::Preference;
    return ActiveDisplayResolver::displayID(
        ActiveDisplayResolver::activeScreen(preferPointer ? Preference::pointer : Preference::frontmostWindow));
  };
  // The countdown card is a window: the application installs it. Without it a
  // capture goes ahead at once.
  services.countdown = [](int, std::optional<quint32>, std::function<void(CountdownAnswer)> done) {
    done(CountdownAnswer::proceed);
  };
  services.startSourceProbe = [](bool tracksPointer) -> ProbeFinish {
    // The probe lives until it is finished, which happens once per capture.
    auto probe = std::make_shared<CaptureSourceProbe>(tracksPointer ? CaptureSourceProbe::PointerTracking::on
                                                                     : CaptureSourceProbe::PointerTracking::off);
    return [probe](CaptureProbeTarget target, std::optional<quint32> displayID) {
      switch (target) {
      case CaptureProbeTarget::fullscreen: return probe->finish(CaptureSourceProbe::Target::fullscreen(displayID));
      case CaptureProbeTarget::window: return probe->finish(CaptureSourceProbe::Target::window());
      case CaptureProbeTarget::area: return probe->finish(CaptureSourceProbe::Target::area());
      }
      return std::optional<CaptureSource>();
    };
  };
  services.recognizeText = [](const QString &path) { return ImageTextRecognizer::recognizeText(path); };
  services.pageURL = [](const std::optional<CaptureSource> &source, QObject *context,
                        std::function<void(const std::optional<QString> &)> done) {
    BrowserPageProbe::pageURL(source, context, std::move(done));
  };
  services.playCaptureSound = [] {
    if (SystemSound *sound = captureSound()) sound->play();
  };
  services.beep = [] { SystemSound::beep(); };
  services.setClipboardText = [](const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
  };
}

void CaptureCoordinator::takeStillsFrom(ScreenshotManager &stills) {
  auto toPath = [](FileCompletion done) {
    return [done = std::move(done)](const StillCaptureOutcome &file) {
      if (!file) return done(file.error());
      done(file.value() ? std::optional<QString>(file.value()->toLocalFile()) : std::nullopt);
    };
  };
  auto shadow = [](bool include) {
    return include ? ScreenshotManager::Shadow::include : ScreenshotManager::Shadow::omit;
  };
  services.captureFullscreen = [toPath, &stills](std::optional<quint32> displayID, FileCompletion done) {
    stills.captureFullscreen(displayID, toPath(std::move(done)));
  };
  services.captureWindow = [toPath, shadow, &stills](bool includeShadow, int delay, FileCompletion done) {
    stills.captureWindow(shadow(includeShadow), delay, toPath(std::move(done)));
  };
  services.captureArea = [toPath, shadow, &stills](bool includeShadow, int delay, FileCompletion done) {
    stills.captureArea(shadow(includeShadow), delay, toPath(std::move(done)));
  };
  services.captureTextArea = [toPath, &stills](int delay, FileCompletion done) {
    stills.captureTextArea(delay, toPath(std::move(done)));
  };
}

void CaptureCoordinator::setOnShowPreview(PreviewHandler handler) {
  m_onShowPreview = std::move(handler);
  Q_EMIT onShowPreviewChanged();
}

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
  if (GlimmoraPreferences::playSounds() && services.playCaptureSound) services.playCaptureSound();
}

void CaptureCoordinator::handOff(const QUrl &file, std::optional<quint32> displayID,
                                 const std::optional<CaptureSource> &source,
                                 const std::function<void(StillCaptureOutcome)> &done) {
  const bool presents = bool(m_onShowPreview);
  Result<QUrl> stored = presents ? m_onShowPreview(file, displayID, source)
                                 : services.importScreenshot(file, source, std::nullopt);
  if (!stored) stored = notSaved(stored.error());
  // The file is in the history: the caller hears now, the shelf and the notices follow.
  QPointer<CaptureCoordinator> self(this);
  done(stillOutcome(stored));
  if (!self) return;
  if (!stored) {
    announceUnsaved(stored.error(), displayID);
    return;
  }
  if (!presents) {
    services.addToShelf(stored.value());
    if (AfterCaptureActions::isEnabled(AfterCaptureAction::showOverlay, AfterCaptureType::screenshot) &&
        services.showShelf)
      services.showShelf(displayID);
  }
  Notices::captured();
}

Failure CaptureCoordinator::announceUnsaved(const Failure &failure, std::optional<quint32> displayID) {
  Notices::show(NoticeKind::error, tr("The capture could not be saved."), failure.message, std::nullopt, true, false,
                6.0, displayID);
  return failure;
}

void CaptureCoordinator::performCaptureFullscreen(std::function<void(StillCaptureOutcome)> done) {
  const std::optional<quint32> displayID = services.activeDisplayID(false);
  if (services.placeShelf) services.placeShelf(displayID ? displayID : services.activeDisplayID(false));
  QPointer<CaptureCoordinator> self(this);
  services.countdown(delaySetting(QStringLiteral("captureDelaySeconds")), displayID,
                     [self, displayID, done](CountdownAnswer answer) {
    if (answer == CountdownAnswer::busy) return done(countdownRunning());
    if (!self || answer != CountdownAnswer::proceed) return done(std::optional<QUrl>());
    const std::shared_ptr<ToolTurn> turn = self->takeToolTurn();
    if (!turn) return done(tooManyWaiting());
    const std::optional<CaptureSource> source =
        self->services.startSourceProbe(false)(CaptureProbeTarget::fullscreen, displayID);
    self->services.captureFullscreen(displayID, [self, displayID, source, done, turn](const CaptureToolOutcome &tool) {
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
  const ProbeFinish finishProbe = services.startSourceProbe(true);
  const bool shadow = UserDefaults::standard().boolValue(GlimmoraPreferenceKeys::kCaptureWindowShadow);
  const int delay = delaySetting(QStringLiteral("captureDelaySeconds"));
  QPointer<CaptureCoordinator> self(this);
  auto finished = [self, window, finishProbe, done, turn](const CaptureToolOutcome &tool) {
    turn->release();
    const std::optional<CaptureSource> source =
        finishProbe(window ? CaptureProbeTarget::window : CaptureProbeTarget::area, std::nullopt);
    if (!tool) return done(tool.error());
    if (!self || !tool.value()) return done(std::optional<QUrl>());
    const std::optional<quint32> displayID = self->services.activeDisplayID(true);
    self->playSound();
    self->handOff(QUrl::fromLocalFile(*tool.value()), displayID, source, done);
  };
  if (window)
    services.captureWindow(shadow, delay, finished);
  else
    services.captureArea(shadow, delay, finished);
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
  const ProbeFinish finishProbe = services.startSourceProbe(true);
  const int delay = delaySetting(QStringLiteral("captureDelaySeconds"));
  QPointer<CaptureCoordinator> self(this);
  services.captureTextArea(delay, [self, finishProbe, done, turn](const CaptureToolOutcome &tool) {
    turn->release();
    const std::optional<QString> path = tool ? tool.value() : std::nullopt;
    // Recognition starts first: the source and the display are asked while it runs.
    const QFuture<QString> recognized = self && path ? self->services.recognizeText(*path) : QFuture<QString>();
    const std::optional<CaptureSource> source = finishProbe(CaptureProbeTarget::area, std::nullopt);
    if (!tool) return done(CaptureTextOutcome::failedWith(tool.error()));
    if (!self || !path) return done(CaptureTextOutcome{});
    const std::optional<quint32> displayID = self->services.activeDisplayID(true);
    const QString file = *path;
    FutureContinuation::whenReady(recognized, self.data(), [self, file, source, displayID, done](const QString &text) {
      Services &services = self->services;
      if (text.trimmed().isEmpty()) {
        CaptureTextFeedbackPresenter::showNoTextFound(displayID);
        if (GlimmoraPreferences::playSounds() && services.beep) services.beep();
        QFile::remove(file);
        return done(CaptureTextOutcome{CaptureTextOutcome::Kind::noTextFound, {}});
      }
      services.setClipboardText(text);
      // The text is on the clipboard whatever happens to the history entry;
      // an import that fails is the store's to report.
      if (GlimmoraPreferences::savesCapturedTexts()) {
        if (const Result<QUrl> stored = services.importScreenshot(QUrl::fromLocalFile(file), source, text)) {
          services.pageURL(source, self.data(), [self, url = stored.value()](const std::optional<QString> &page) {
            if (self && page) self->services.setPageURL(url, *page);
          });
        }
      }
      CaptureTextFeedbackPresenter::showCopied(text, displayID);
      self->playSound();
      QFile::remove(file);
      done(CaptureTextOutcome::copied(text));
    });
  });
}

void CaptureCoordinator::startRecordingAfterCountdown(std::optional<quint32> countdownDisplay,
                                                      std::function<void()> start) {
  QPointer<CaptureCoordinator> self(this);
  services.countdown(delaySetting(GlimmoraPreferenceKeys::kRecordingStartDelaySeconds), countdownDisplay,
                     [self, start = std::move(start)](CountdownAnswer answer) {
                       if (self && answer == CountdownAnswer::proceed) start();
                     });
}

void CaptureCoordinator::recordFullscreen(quint32 displayID) {
  startRecordingAfterCountdown(displayID, [this, displayID] { services.beginFullscreenRecording(displayID); });
}

void CaptureCoordinator::recordWindow(quint32 windowID) {
  startRecordingAfterCountdown(services.activeDisplayID(true), [this, windowID] { services.beginWindowRecording(windowID); });
}

void CaptureCoordinator::recordArea(quint32 displayID) {
  QPointer<CaptureCoordinator> self(this);
  services.selectRecordingArea(displayID, [self, displayID](std::optional<QRectF> rect) {
    if (!self || !rect) return;
    self->startRecordingAfterCountdown(displayID, [coordinator = self.data(), displayID, area = *rect] {
      coordinator->services.beginAreaRecording(displayID, area);
    });
  });
}
