#include "DebianPackages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

namespace DebianPackages {

Result<Fields> readFields(const QString &packageFile) {
  if (!QFileInfo(packageFile).isAbsolute()) return Result<Fields>::failure(QStringLiteral("The package path is not absolute"));
  QProcess dpkg;
  dpkg.start(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), packageFile, QStringLiteral("Package"),
                                          QStringLiteral("Version"), QStringLiteral("Architecture")});
  if (!dpkg.waitForStarted(10000)) return Result<Fields>::failure(QStringLiteral("dpkg-deb could not start"), dpkg.errorString());
  if (!dpkg.waitForFinished(30000)) {
    dpkg.kill();
    dpkg.waitForFinished(1000);
    return Result<Fields>::failure(QStringLiteral("dpkg-deb did not finish"));
  }
  if (dpkg.exitStatus() != QProcess::NormalExit || dpkg.exitCode() != 0)
    return Result<Fields>::failure(QStringLiteral("The file is not a package"),
                                   QString::fromUtf8(dpkg.readAllStandardError()).trimmed());
  Fields fields;
  for (const QByteArray &line : dpkg.readAllStandardOutput().split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    const QByteArray name = line.left(colon).trimmed();
    const QString value = QString::fromUtf8(line.mid(colon + 1)).trimmed();
    if (name == "Package") fields.package = value;
    else if (name == "Version") fields.version = value;
    else if (name == "Architecture") fields.architecture = value;
  }
  if (fields.package.isEmpty() || fields.version.isEmpty() || fields.architecture.isEmpty())
    return Result<Fields>::failure(QStringLiteral("The package lacks its name, version or architecture"));
  return fields;
}

bool installedBy(const QString &packageName, const QString &path, const QString &databaseFolder) {
  const QString wanted = QFileInfo(path).canonicalFilePath();
  if (wanted.isEmpty()) return false;
  // Multi-arch packages keep their list under "name:arch".
  const QStringList lists{packageName + QStringLiteral(".list"),
                          packageName + QLatin1Char(':') + systemArchitecture() + QStringLiteral(".list")};
  for (const QString &list : lists) {
    QFile file(QDir(databaseFolder).filePath(list));
    if (!file.open(QIODevice::ReadOnly)) continue;
    while (!file.atEnd()) {
      const QString listed = QString::fromUtf8(file.readLine()).trimmed();
      if (listed == wanted || (!listed.isEmpty() && QFileInfo(listed).canonicalFilePath() == wanted)) return true;
    }
  }
  return false;
}

QString systemArchitecture() {
  const QString cpu = QSysInfo::currentCpuArchitecture();
  if (cpu == QLatin1String("x86_64")) return QStringLiteral("amd64");
  if (cpu == QLatin1String("i386")) return QStringLiteral("i386");
  if (cpu == QLatin1String("arm64")) return QStringLiteral("arm64");
  if (cpu == QLatin1String("arm")) return QStringLiteral("armhf");
  return cpu;
}

}  // namespace DebianPackages
