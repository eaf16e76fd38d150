#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

// A failure the updater reports to its user driver: a domain, a code within
// it, the failure beneath it (if any) and further information by key. The
// network domain holds failures of the transfer itself; the updater's own
// domain uses the codes below.
struct UpdateError {
  static inline const QString kNetworkDomain = QStringLiteral("network");
  static inline const QString kUpdaterDomain = QStringLiteral("updater");
  // In `userInfo` of a no-update report: why nothing is offered (NoUpdateReason).
  static inline const QString kReasonKey = QStringLiteral("noUpdateReason");

  // Codes of the updater's own domain.
  enum Code {
    noUpdate = 1001,
    feedFailed = 1002,        // the feed could not be loaded
    runsFromDiskImage = 1003,
    runsTranslocated = 1005,
    downloadFailed = 2001,    // the package could not be downloaded whole
    signatureFailed = 3001,   // the package's signature does not match
    validationFailed = 3002,  // the package is not the one announced
    preparationFailed = 4000, // no private file for the download
    installFailed = 4005,     // the package manager did not install it
    invalidUpdate = 4009,     // the feed or its offer failed a check
  };

  // Values under kReasonKey.
  enum NoUpdateReason {
    onLatestVersion = 1,
    onNewerThanLatest = 2,
    systemTooOld = 3,
    systemTooNew = 4,
    machineUnsupported = 5,
  };

  QString domain;
  int code = 0;
  // For the log only; the window's texts come from the domain and code.
  QString description;
  std::shared_ptr<const UpdateError> underlying;
  QVariantMap userInfo;

  [[nodiscard]] static UpdateError updater(Code code, QString description) {
    return UpdateError{kUpdaterDomain, code, std::move(description), nullptr, {}};
  }
};
