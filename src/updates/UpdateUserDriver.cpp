#include "UpdateUserDriver.h"

#include "updates/NoUpdateReason.h"
#include "updates/UpdateApplication.h"
#include "updates/UpdateFailureKind.h"
#include "updates/UpdateNotes.h"
#include "updates/UpdateRefusal.h"
#include "updates/UpdateTransfer.h"
#include "updates/UpdateWindow.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringDecoder>

#include <limits>

namespace {

QString driverTr(const char *text) { return QCoreApplication::translate("UpdateUserDriver", text); }

// A reply that passes its first call only: one serves every button and the
// close request of one offer or one ready update.
std::function<void(UpdateReply)> once(std::function<void(UpdateReply)> reply) {
  auto sent = std::make_shared<bool>(false);
  return [reply = std::move(reply), sent](UpdateReply answer) {
    if (std::exchange(*sent, true)) return;
    reply(answer);
  };
}

// A failed transfer of the network, here or beneath; the codes of a feed and
// of a download that failed count whatever enumeration they were made with.
bool isNetworkFailure(const Failure &error) {
  using TransferKind = UpdateTransfer::FailureKind;
  return error.kind<TransferKind>() == TransferKind::network || error.underlyingKind<TransferKind>() == TransferKind::network ||
         error.code == int(UpdateFailureKind::feedFailed) || error.code == int(UpdateFailureKind::downloadFailed);
}

constexpr char kSignatureMismatch[] =
    QT_TRANSLATE_NOOP("UpdateUserDriver", "The signature doesn't match. I only install what came from whoever made Glimmora.");

// What a refused update says of its cause: a signature that does not match
// and a package that is not the one offered are different troubles.
QString refusalDetail(UpdateRefusal refusal) {
  switch (refusal) {
  case UpdateRefusal::signatureMismatch: return driverTr(kSignatureMismatch);
  case UpdateRefusal::unsignedOffer:
    return driverTr("The new version comes without a signature. I only install what came from whoever made Glimmora.");
  case UpdateRefusal::notAPackage: return driverTr("The download isn't a package that I can install.");
  case UpdateRefusal::otherProgram: return driverTr("The download is the package of another program, not of Glimmora.");
  case UpdateRefusal::otherArchitecture: return driverTr("The package is built for another kind of computer than this one.");
  case UpdateRefusal::otherVersion: return driverTr("The package holds another version than the one I was offered.");
  case UpdateRefusal::epoch:
    return driverTr("The package's version number starts with an epoch that the offered version doesn't have.");
  case UpdateRefusal::notNewer: return driverTr("The package isn't newer than the Glimmora that is installed.");
  case UpdateRefusal::offSiteAddress:
    return driverTr("The package would come from another site. I only download from the Glimmora site.");
  case UpdateRefusal::offSiteRedirect:
    return driverTr("I was sent on to another site. I only download from the Glimmora site.");
  case UpdateRefusal::unreadableFeed: return driverTr("I couldn't read the list of versions on the Glimmora site.");
  case UpdateRefusal::unusableSize: return driverTr("The new version doesn't say how large it is, or it's too large.");
  }
  return driverTr(kSignatureMismatch);
}

}  // namespace

UpdateUserDriver::UpdateUserDriver(WindowFactory makeWindow, UpdateApplication &application, UpdateClock &clock,
                                   QObject *parent)
    : QObject(parent), m_makeWindow(std::move(makeWindow)), m_application(application), m_clock(clock) {}

UpdateUserDriver::~UpdateUserDriver() {
  m_readyTimer.reset();
  m_confirmationTimer.reset();
  m_delays.clear();
  m_window.reset();
}

void UpdateUserDriver::offerAutomaticDownloads(bool allowed, bool on) {
  m_automaticDownloadsAllowed = allowed;
  m_automaticDownloads = on;
}

QString UpdateUserDriver::hostVersion() { return QCoreApplication::applicationVersion(); }

UpdateModel::Message UpdateUserDriver::unsupportedMessage(const QString &version) {
  return {driverTr("There's no new version for this computer."), driverTr("Glimmora %1 stays as it is.").arg(version)};
}

UpdateModel::Message UpdateUserDriver::upToDateMessage(const QString &version) {
  return {driverTr("Everything is up to date."), driverTr("Glimmora %1 is the newest.").arg(version)};
}

UpdateModel::Message UpdateUserDriver::message(const Failure &error, bool wasDownloading) {
  const std::optional<UpdateFailureKind> own = error.kind<UpdateFailureKind>();
  if (isNetworkFailure(error))
    return {wasDownloading ? driverTr("I couldn't download the update.") : driverTr("I couldn't check for updates."),
            driverTr("Check the internet and try again.")};
  if (own == UpdateFailureKind::runsFromDiskImage || own == UpdateFailureKind::runsTranslocated)
    return {driverTr("I couldn't update."), driverTr("Install Glimmora from its package and open it from there.")};
  if (own == UpdateFailureKind::signatureFailed || own == UpdateFailureKind::validationFailed ||
      own == UpdateFailureKind::invalidUpdate) {
    // A refusal that names no cause of its own is read by its code.
    const std::optional<UpdateRefusal> refusal = error.underlyingKind<UpdateRefusal>();
    QString detail;
    if (refusal)
      detail = refusalDetail(*refusal);
    else if (own == UpdateFailureKind::signatureFailed)
      detail = driverTr(kSignatureMismatch);
    else if (own == UpdateFailureKind::validationFailed)
      detail = driverTr("The package isn't the one I was offered.");
    else
      detail = driverTr("The new version failed a check, so I left it alone.");
    return {driverTr("I didn't install the update."), detail};
  }
  return {driverTr("I couldn't update."), driverTr("Your Glimmora stays as it was. Try again later.")};
}

QString UpdateUserDriver::byteCountText(qint64 bytes) {
  return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

void UpdateUserDriver::begin(UpdateModel::Stage stage) {
  m_readyTimer.reset();
  m_confirmationTimer.reset();
  m_model.setStage(stage);
  m_model.onInstall = nullptr;
  m_model.onSkip = nullptr;
  m_model.onLater = nullptr;
  m_model.onCancel = nullptr;
  m_model.onRelaunch = nullptr;
  m_model.onClose = nullptr;
  m_model.onShowAgain = nullptr;
  m_closeAction = nullptr;
}

void UpdateUserDriver::close() {
  m_readyTimer.reset();
  m_confirmationTimer.reset();
  if (m_window) m_window->close();
}

void UpdateUserDriver::present(bool activate) {
  if (!m_window) {
    m_window = m_makeWindow(m_model);
    QPointer<UpdateUserDriver> self(this);
    m_window->setOnUserClose([self] {
      if (self) self->userClose();
    });
  }
  m_window->present(activate);
}

void UpdateUserDriver::userClose() {
  // The window can always be closed: a stage without a close action of its own just closes.
  if (!m_closeAction) {
    close();
    return;
  }
  const auto action = m_closeAction;
  action();
}

void UpdateUserDriver::acknowledge(std::function<void()> ack) {
  QPointer<UpdateUserDriver> self(this);
  const auto action = [self, ack = std::move(ack)] {
    if (ack) ack();
    if (self) self->close();
  };
  m_model.onClose = action;
  m_closeAction = action;
}

void UpdateUserDriver::confirm(UpdateModel::Stage stage, const QString &version) {
  begin(stage);
  m_model.setNewVersion(version);
  QPointer<UpdateUserDriver> self(this);
  m_model.onShowAgain = [self] {
    if (!self) return;
    self->close();
    Q_EMIT self->checkRequested();
  };
  m_closeAction = [self] {
    if (self) self->close();
  };
  m_confirmationTimer = m_clock.start(kConfirmationSeconds, false, [self] {
    if (self) self->close();
  });
}

void UpdateUserDriver::later(double seconds, std::function<void()> action) {
  m_delays.emplace_back();
  const auto slot = std::prev(m_delays.end());
  QPointer<UpdateUserDriver> self(this);
  *slot = m_clock.start(seconds, false, [self, slot, action = std::move(action)] {
    action();
    if (self) self->m_delays.erase(slot);
  });
}

void UpdateUserDriver::refreshHold() {
  const RelaunchHold hold = m_application.relaunchHold();
  m_model.setIsRecording(hold == RelaunchHold::recording);
  m_model.setRelaunchHold(hold);
}

void UpdateUserDriver::showInstalled(const QString &version) {
  begin(UpdateModel::Stage::done);
  m_model.setNewVersion(version);
  QPointer<UpdateUserDriver> self(this);
  const auto closeWindow = [self] {
    if (self) self->close();
  };
  m_model.onClose = closeWindow;
  m_closeAction = closeWindow;
  m_confirmationTimer = m_clock.start(kInstalledSeconds, false, closeWindow);
  present(false);
}

void UpdateUserDriver::permissionRequested(std::function<void(UpdatePermission)> reply) {
  // Automatic checks are never switched on for the user: the request waits for
  // the answer given in the welcome or the About pane.
  m_pendingPermission = std::move(reply);
}

bool UpdateUserDriver::answerPermission(bool automaticChecks) {
  if (!m_pendingPermission) return false;
  const auto reply = std::exchange(m_pendingPermission, {});
  reply(UpdatePermission{automaticChecks, false});
  return true;
}

void UpdateUserDriver::userCheckBegan(std::function<void()> cancel) {
  begin(UpdateModel::Stage::checking);
  m_model.onCancel = cancel;
  QPointer<UpdateUserDriver> self(this);
  m_closeAction = [self, cancel] {
    if (cancel) cancel();
    if (self) self->close();
  };
  present(true);
}

void UpdateUserDriver::updateFound(const UpdateOffer &offer, UpdateOfferState state,
                                   std::function<void(UpdateReply)> reply) {
  begin(UpdateModel::Stage::found);
  m_model.setCurrentVersion(hostVersion());
  m_model.setNewVersion(offer.displayVersion);
  m_model.setNotes(UpdateNotes::lines(offer.notesText, offer.notesFormat));
  m_model.setSizeText(offer.downloadSize > 0 ? std::optional<QString>(byteCountText(qint64(offer.downloadSize)))
                                             : std::nullopt);
  m_model.setCanSkip(!offer.isCritical);
  // Cleared first: the initial values must not write back to the updater.
  m_model.onAutoInstallChange = nullptr;
  m_model.setCanAutoInstall(m_automaticDownloadsAllowed);
  m_model.setAutoInstall(m_automaticDownloads);
  QPointer<UpdateUserDriver> self(this);
  m_model.onAutoInstallChange = [self](bool on) {
    if (self) Q_EMIT self->automaticDownloadsChosen(on);
  };

  const QString version = m_model.newVersion();
  const auto answer = once(std::move(reply));
  const bool informationOnly = offer.isInformationOnly && offer.infoPage.has_value();
  m_model.setOpensPageOnly(informationOnly);
  const QUrl page = offer.infoPage.value_or(QUrl());
  m_model.onInstall = [self, answer, informationOnly, page, isInstalling = state.isInstalling] {
    if (informationOnly) {
      if (self) self->m_application.openPage(page);
      answer(UpdateReply::dismiss);
      if (self) self->close();
      return;
    }
    if (isInstalling && self) self->m_model.setStage(UpdateModel::Stage::installing);
    answer(UpdateReply::install);
  };
  m_model.onSkip = [self, answer, version] {
    if (self) self->confirm(UpdateModel::Stage::skipped, version);
    answer(UpdateReply::skip);
  };
  m_model.onLater = [self, answer, version] {
    if (self) self->confirm(UpdateModel::Stage::later, version);
    answer(UpdateReply::dismiss);
  };
  m_closeAction = [self, answer] {
    answer(UpdateReply::dismiss);
    if (self) self->close();
  };
  present(state.isUserInitiated);
}

void UpdateUserDriver::releaseNotesArrived(const ReleaseNotesData &notes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(notes.bytes);
  if (decoder.hasError()) return;
  const bool html = notes.mimeType ? notes.mimeType->contains(QLatin1String("html"))
                                   : text.contains(QLatin1String("<li"));
  m_model.setNotes(UpdateNotes::lines(text, html ? QStringLiteral("html") : QStringLiteral("plain-text")));
}

void UpdateUserDriver::releaseNotesFailed(const Failure &) {}

void UpdateUserDriver::noUpdateFound(const Failure &error, std::function<void()> ack) {
  // The system or the machine does not meet the newest version's needs.
  const std::optional<NoUpdateReason> reason = error.underlyingKind<NoUpdateReason>();
  const bool unsupported = reason == NoUpdateReason::systemTooOld || reason == NoUpdateReason::systemTooNew ||
                           reason == NoUpdateReason::machineUnsupported;
  m_model.setMessage(unsupported ? unsupportedMessage(hostVersion()) : upToDateMessage(hostVersion()));
  begin(UpdateModel::Stage::upToDate);
  acknowledge(std::move(ack));
  present(true);
}

void UpdateUserDriver::updaterFailed(const Failure &error, std::function<void()> ack) {
  const bool wasDownloading = m_model.stage() == UpdateModel::Stage::downloading;
  m_model.setMessage(message(error, wasDownloading));
  begin(UpdateModel::Stage::failed);
  acknowledge(std::move(ack));
  present(true);
}

void UpdateUserDriver::downloadBegan(std::function<void()> cancel) {
  begin(UpdateModel::Stage::downloading);
  m_expectedLength = 0;
  m_receivedLength = 0;
  m_model.setProgress(0);
  m_model.onCancel = std::move(cancel);
  QPointer<UpdateUserDriver> self(this);
  m_closeAction = [self] {
    if (self) self->close();
  };
}

void UpdateUserDriver::downloadExpectedLength(quint64 bytes) {
  m_expectedLength = bytes;
  if (bytes > 0) m_model.setSizeText(byteCountText(qint64(std::min<quint64>(bytes, quint64(std::numeric_limits<qint64>::max())))));
}

void UpdateUserDriver::downloadReceived(quint64 bytes) {
  m_receivedLength += bytes;
  if (m_expectedLength > 0)
    m_model.setProgress(std::min(double(m_receivedLength) / double(m_expectedLength), 1.0));
}

void UpdateUserDriver::extractionBegan() {
  begin(UpdateModel::Stage::verifying);
  m_model.setProgress(0);
  QPointer<UpdateUserDriver> self(this);
  m_closeAction = [self] {
    if (self) self->close();
  };
}

void UpdateUserDriver::extractionProgressed(double fraction) { m_model.setProgress(fraction); }

void UpdateUserDriver::readyToRelaunch(InstallConsent consent, std::function<void(UpdateReply)> reply) {
  begin(UpdateModel::Stage::ready);
  const auto answer = once(std::move(reply));
  QPointer<UpdateUserDriver> self(this);
  m_model.onRelaunch = [self, answer] {
    if (self) {
      // Never while something holds the relaunch, whoever presses.
      self->refreshHold();
      if (self->m_model.relaunchHold() != RelaunchHold::none) return;
      self->m_readyTimer.reset();
    }
    answer(UpdateReply::install);
  };
  m_closeAction = [self, answer] {
    answer(UpdateReply::dismiss);
    if (self) self->close();
  };
  m_model.setWaitsForConsent(consent == InstallConsent::pending);
  present(false);
  auto countdown = std::make_shared<int>(kReadyCountdown);
  m_readyTimer = m_clock.start(kReadyTick, true, [self, countdown] {
    if (!self) return;
    self->refreshHold();
    if (self->m_model.relaunchHold() != RelaunchHold::none) {
      *countdown = kReadyCountdown;
      return;
    }
    // An update the user did not ask for waits for "Reopen now".
    if (self->m_model.waitsForConsent()) return;
    if (--*countdown <= 0 && self->m_model.onRelaunch) {
      const auto relaunch = self->m_model.onRelaunch;
      relaunch();
    }
  });
  refreshHold();
}

void UpdateUserDriver::installBegan(bool applicationTerminated, std::function<void()> retryTermination) {
  begin(UpdateModel::Stage::installing);
  QPointer<UpdateUserDriver> self(this);
  m_closeAction = [self] {
    if (self) self->close();
  };
  if (applicationTerminated) return;
  // Relaunch asks for the termination again, shows installing meanwhile, and
  // comes back to ready when the application is still running 2 seconds later.
  const auto retry = [self, retryTermination] {
    if (!self) return;
    self->m_model.setStage(UpdateModel::Stage::installing);
    if (retryTermination) retryTermination();
    self->later(kRetrySeconds, [self] {
      if (self && self->m_model.stage() == UpdateModel::Stage::installing) self->m_model.setStage(UpdateModel::Stage::ready);
    });
  };
  later(kRetrySeconds, [self, retry] {
    if (!self || self->m_model.stage() != UpdateModel::Stage::installing) return;
    self->m_model.setStage(UpdateModel::Stage::ready);
    self->m_model.setWaitsForConsent(false);
    self->refreshHold();
    self->m_model.onRelaunch = retry;
  });
}

void UpdateUserDriver::installedAndRelaunched(bool, std::function<void()> ack) {
  if (ack) ack();
  close();
}

void UpdateUserDriver::bringToFront() { present(true); }

void UpdateUserDriver::dismissInstallation() {
  m_readyTimer.reset();
  if (m_model.stage() == UpdateModel::Stage::skipped || m_model.stage() == UpdateModel::Stage::later) return;
  m_confirmationTimer.reset();
  if (m_window) m_window->close();
}
