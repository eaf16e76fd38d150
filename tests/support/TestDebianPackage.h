#pragma once

// Small Debian packages made at test time with dpkg-deb, for the updater's checks.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

// The bytes of a package with these control fields and one small file; empty
// when dpkg-deb failed.
inline QByteArray debianPackage(const QString &name, const QString &version, const QString &architecture) {
  QTemporaryDir folder(sandboxHome() + QStringLiteral("/deb-XXXXXX"));
  const QString root = folder.path() + QStringLiteral("/root");
  writeFile(root + QStringLiteral("/DEBIAN/control"),
            QStringLiteral("Package: %1\nVersion: %2\nArchitecture: %3\nMaintainer: Tests <tests@example.org>\n"
                           "Description: a package for the updater's tests\n")
                .arg(name, version, architecture)
                .toUtf8());
  writeFile(root + QStringLiteral("/usr/share/doc/%1/marker").arg(name), "made by a test\n");
  const QString output = folder.path() + QStringLiteral("/package.deb");
  QProcess dpkg;
  dpkg.start(QStringLiteral("dpkg-deb"), {QStringLiteral("--root-owner-group"), QStringLiteral("-Zgzip"),
                                          QStringLiteral("--build"), root, output});
  if (!dpkg.waitForFinished(30000) || dpkg.exitCode() != 0) return {};
  return readFile(output);
}

}  // namespace testsupport
