#pragma once

#include "platform/Result.h"
#include "updates/UpdateOffer.h"

#include <functional>

// The user interface of the software updater: every step of a check, a
// download and an installation is reported here, and the updater waits for
// the replies passed back through the closures. Calls arrive on the GUI thread.
class SoftwareUpdaterDriver {
public:
  virtual ~SoftwareUpdaterDriver() = default;

  // Whether the updater may check by itself; answered once, by the user.
  virtual void permissionRequested(std::function<void(UpdatePermission)> reply) = 0;
  // A check the user started has begun; `cancel` stops it.
  virtual void userCheckBegan(std::function<void()> cancel) = 0;
  // A newer version is offered; exactly one reply is expected.
  virtual void updateFound(const UpdateOffer &offer, UpdateOfferState state, std::function<void(UpdateReply)> reply) = 0;
  // The offer's notes, fetched from their own address; they replace the offer's.
  virtual void releaseNotesArrived(const ReleaseNotesData &notes) = 0;
  virtual void releaseNotesFailed(const Failure &error) = 0;
  // A check the user started found nothing newer (UpdateFailureKind::noUpdate,
  // with a NoUpdateReason beneath); `acknowledge` ends it.
  virtual void noUpdateFound(const Failure &error, std::function<void()> acknowledge) = 0;
  // The check, download or installation failed (an UpdateFailureKind);
  // `acknowledge` ends it.
  virtual void updaterFailed(const Failure &error, std::function<void()> acknowledge) = 0;
  virtual void downloadBegan(std::function<void()> cancel) = 0;
  virtual void downloadExpectedLength(quint64 bytes) = 0;
  // `bytes` more arrived.
  virtual void downloadReceived(quint64 bytes) = 0;
  // The download's checks (signature, package fields) began.
  virtual void extractionBegan() = 0;
  virtual void extractionProgressed(double fraction) = 0;
  // The checked update can be installed; install or dismiss.
  virtual void readyToRelaunch(InstallConsent consent, std::function<void(UpdateReply)> reply) = 0;
  // The installation runs; with `applicationTerminated` false the application
  // is still running after it and `retryTermination` asks it to quit again.
  virtual void installBegan(bool applicationTerminated, std::function<void()> retryTermination) = 0;
  virtual void installedAndRelaunched(bool relaunched, std::function<void()> acknowledge) = 0;
  // The user asked for a check while an update is under way.
  virtual void bringToFront() = 0;
  // The update ended without the user (cancelled, or nothing left to show).
  virtual void dismissInstallation() = 0;
};
