#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// What the updater passes its user driver about one offered version.
struct UpdateOffer {
  QString displayVersion;
  std::optional<QString> notesText;
  // "html", "plain-text" or nothing (then guessed from the text).
  std::optional<QString> notesFormat;
  quint64 downloadSize = 0;  // bytes; 0 when not given
  bool isCritical = false;
  // Offered for reading about only: this copy cannot install it.
  bool isInformationOnly = false;
  std::optional<QUrl> infoPage;

  bool operator==(const UpdateOffer &) const = default;
};

struct UpdateOfferState {
  bool isUserInitiated = false;
  bool isInstalling = false;
};

// The answer to an offer or to a downloaded update.
enum class UpdateReply { install, skip, dismiss };

// The answer to the request for automatic checks.
struct UpdatePermission {
  bool automaticChecks = false;
  bool sendsSystemProfile = false;
};

// Release notes fetched from their own address.
struct ReleaseNotesData {
  QByteArray bytes;
  std::optional<QString> mimeType;
};

// Whether the user asked for the update that is ready: one found by a check
// nobody started waits for the user before it is installed.
enum class InstallConsent { given, pending };
