#pragma once

#include "platform/Result.h"

#include <QString>

// What the application asks of the system's package database and of package
// files (dpkg). Nothing here installs anything.
namespace DebianPackages {

// The control fields of a package file that decide whether it may be installed.
struct Fields {
  QString package;
  QString version;
  QString architecture;

  bool operator==(const Fields &) const = default;
};

// Reads the fields with dpkg-deb. Blocking (a child process): never on the GUI
// thread. Fails when the file is no package or a field is missing.
[[nodiscard]] Result<Fields> readFields(const QString &packageFile);

// Whether the system's package `packageName` installed the file at `path`:
// the package's file list in `databaseFolder` names it.
[[nodiscard]] bool installedBy(const QString &packageName, const QString &path,
                               const QString &databaseFolder = QStringLiteral("/var/lib/dpkg/info"));

// The Debian name of this machine's architecture ("amd64", "arm64"...).
[[nodiscard]] QString systemArchitecture();

}  // namespace DebianPackages
