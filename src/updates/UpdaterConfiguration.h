#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

// Where the updates come from and what this copy of the application may do
// with them. The build sets the feed and the public key; the installation
// kind is read from the system's package database at start.
struct UpdaterConfiguration {
  enum class Installation {
    package,  // installed by the system's package manager: updates install
    source,   // built from source or installed by hand: offers only point to their page
  };

  // The feed, over https; packages, notes and information pages must come
  // from its host too.
  QUrl feedUrl;
  // The raw 32-byte Ed25519 key that signs packages; empty: nothing installs.
  QByteArray publicKey;
  QString runningVersion;
  // The Debian package and architecture of this copy.
  QString packageName = QStringLiteral("glimmora");
  QString architecture;
  Installation installation = Installation::source;
  // The program and leading arguments that install a checked package (pkexec
  // and the privileged helper; see PackageInstaller).
  QStringList installerCommand;
  // Plain http to this machine (tests' local servers); never in a build
  // that users run.
  bool allowsLoopbackHttp = false;
  // Seconds from start (or from switching automatic checks on) to the first scheduled check.
  double firstCheckDelaySeconds = 60;
  // Upper bounds of what is downloaded.
  qint64 maximumFeedBytes = 1 << 20;
  qint64 maximumNotesBytes = 256 << 10;
  qint64 maximumPackageBytes = qint64(1) << 30;

  // The build's settings, with the installation kind of the running program.
  [[nodiscard]] static UpdaterConfiguration fromBuild();

  // Whether updates of this copy can be installed: it came from the package
  // and there is a key to check them with.
  [[nodiscard]] bool canInstall() const;
  // Whether `url` may be fetched or opened: https on the feed's host, or, when
  // allowed, http to a loopback address.
  [[nodiscard]] bool accepts(const QUrl &url) const;
};
