#include "Trash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

QString trashErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The name the n-th candidate takes: "shot.png", "shot.2.png", "shot.3.png"...
QString trashCandidateName(const QFileInfo &item, int n) {
  if (n == 1) return item.fileName();
  const QString suffix = item.isDir() ? QString() : item.suffix();
  const QString stem = suffix.isEmpty() ? item.fileName() : item.completeBaseName();
  return suffix.isEmpty() ? QStringLiteral("%1.%2").arg(stem).arg(n) : QStringLiteral("%1.%2.%3").arg(stem).arg(n).arg(suffix);
}

bool copyTrashItem(const QString &from, const QString &to) {
  const QFileInfo info(from);
  if (info.isSymLink()) return QFile::link(info.symLinkTarget(), to);
  if (!info.isDir()) return QFile::copy(from, to);
  if (!QDir().mkdir(to)) return false;
  const QDir source(from);
  const QStringList entries = source.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString &entry : entries)
    if (!copyTrashItem(source.filePath(entry), QDir(to).filePath(entry))) return false;
  return true;
}

bool removeTrashItem(const QString &path) {
  const QFileInfo info(path);
  if (info.isDir() && !info.isSymLink()) return QDir(path).removeRecursively();
  return QFile::remove(path);
}

}  // namespace

namespace Trash {

QString homeTrashDirectory() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

QByteArray trashInfo(const QString &originalPath, const QDateTime &deletionDate) {
  return QByteArrayLiteral("[Trash Info]\nPath=") + QUrl::toPercentEncoding(originalPath, "/") +
         QByteArrayLiteral("\nDeletionDate=") + deletionDate.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
         QByteArrayLiteral("\n");
}

Result<QString> moveToTrash(const QString &path) {
  const QFileInfo item(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  if (!item.exists() && !item.isSymLink()) return Result<QString>::failure(path + QStringLiteral(": no such file"));
  const QString trash = homeTrashDirectory();
  const QString filesFolder = trash + QStringLiteral("/files");
  const QString infoFolder = trash + QStringLiteral("/info");
  for (const QString &folder : {trash, filesFolder, infoFolder}) {
    if (QFileInfo(folder).isDir()) continue;
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
      return Result<QString>::failure(QStringLiteral("Cannot create %1: %2").arg(folder, trashErrorText(errno)));
  }
  const QByteArray record = trashInfo(item.absoluteFilePath(), QDateTime::currentDateTime());
  for (int n = 1; n < 10000; ++n) {
    const QString name = trashCandidateName(item, n);
    const QString target = filesFolder + QLatin1Char('/') + name;
    QFile info(infoFolder + QLatin1Char('/') + name + QStringLiteral(".trashinfo"));
    // The record is made first and exclusively: it reserves the name.
    if (!info.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (info.exists()) continue;
      return Result<QString>::failure(QStringLiteral("Cannot write %1: %2").arg(info.fileName(), info.errorString()));
    }
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
      info.close();
      info.remove();
      continue;
    }
    if (info.write(record) != record.size() || !info.flush()) {
      const QString reason = info.errorString();
      info.close();
      info.remove();
      return Result<QString>::failure(QStringLiteral("Cannot write %1: %2").arg(info.fileName(), reason));
    }
    info.close();
    if (std::rename(QFile::encodeName(item.absoluteFilePath()).constData(), QFile::encodeName(target).constData()) == 0)
      return target;
    const int error = errno;
    if (error == EXDEV) {
      if (copyTrashItem(item.absoluteFilePath(), target)) {
        if (removeTrashItem(item.absoluteFilePath())) return target;
        // Whatever is left behind is also whole in the Trash: keep that copy.
        return Result<QString>::failure(
            QStringLiteral("Copied %1 to the Trash but could not remove all of it").arg(item.absoluteFilePath()));
      }
      removeTrashItem(target);
    }
    info.remove();
    return Result<QString>::failure(QStringLiteral("Cannot move %1 to the Trash: %2").arg(item.absoluteFilePath(), trashErrorText(error)));
  }
  return Result<QString>::failure(QStringLiteral("Cannot move %1 to the Trash: no free name").arg(item.absoluteFilePath()));
}

}  // namespace Trash
