#include "RecordingSession.h"

#include "platform/Trash.h"
#include "recording/CaptureManifest.h"
#include "recording/EditDocumentNormalizer.h"
#include "recording/RecordingLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>

QString RecordingSession::path() const { return QDir::cleanPath(directoryURL.toLocalFile()); }

QString RecordingSession::filePath(const QString &name) const { return path() + QLatin1Char('/') + name; }

QUrl RecordingSession::screenURL() const { return QUrl::fromLocalFile(filePath(kScreenMovie)); }

QUrl RecordingSession::cameraURL() const { return QUrl::fromLocalFile(filePath(kCameraMovie)); }

bool RecordingSession::isSessionDirectory(const QUrl &url) {
  if (!url.isLocalFile()) return false;
  const QFileInfo info(QDir::cleanPath(url.toLocalFile()));
  return info.suffix() == kExtension && QFileInfo::exists(info.absoluteFilePath() + QLatin1Char('/') + kScreenMovie);
}

QString RecordingSession::displayName() const {
  if (const auto metadata = RecordingProjectMetadata::read(filePath(kProjectMetadata)); metadata && metadata->displayName) {
    const QString shown = RecordingProjectMetadata::shownName(*metadata->displayName);
    if (!shown.isEmpty()) return shown;
  }
  return QFileInfo(path()).completeBaseName();
}

bool RecordingSession::hasCamera() const { return QFileInfo::exists(filePath(kCameraMovie)); }

bool RecordingSession::hasUnsavedDraft(const EditDocumentNormalizer &documents) const {
  const auto draft = readEditDocument(filePath(kDraftDocument), documents);
  if (!draft) return false;
  const auto saved = readEditDocument(filePath(kEditDocument), documents);
  return !saved || *saved != *draft;
}

void RecordingSession::removeDraftDocument() const { QFile::remove(filePath(kDraftDocument)); }

Result<void> RecordingSession::updateProjectMetadata(const std::function<void(RecordingProjectMetadata &)> &mutation) const {
  // Read, change, write as one: the Studio stamps times on a worker while the
  // library may rename the same project on the GUI thread.
  static QMutex updating;
  const QMutexLocker lock(&updating);
  RecordingProjectMetadata metadata = RecordingProjectMetadata::read(filePath(kProjectMetadata)).value_or(RecordingProjectMetadata{});
  metadata.version = 1;
  if (mutation) mutation(metadata);
  // A folder deleted meanwhile stays deleted.
  if (!QFileInfo(path()).isDir())
    return Failure(QCoreApplication::translate("RecordingSession", "The recording's folder no longer exists."));
  return CaptureManifest::writeDocument(filePath(kProjectMetadata), metadata.toJson());
}

std::optional<QJsonObject> RecordingSession::readEditDocument(const QString &path,
                                                             const EditDocumentNormalizer &documents) {
  const auto bytes = CaptureManifest::readFile(path);
  if (!bytes) return std::nullopt;
  const auto object = CaptureManifest::decodeDocument(*bytes);
  if (!object) return std::nullopt;
  return documents.normalized(*object);
}

namespace RecordingSessionStore {

QString recordingsDirectory() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
  return base + QStringLiteral("/Glimmora/Recordings");
}

QString folderName(const QDateTime &localTime, const QString &code) {
  return QStringLiteral("Glimmora_") + localTime.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")) + QLatin1Char('_') +
         code + QLatin1Char('.') + RecordingSession::kExtension;
}

Result<RecordingSession> createSession() {
  return createSession([] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(6); });
}

Result<RecordingSession> createSession(const std::function<QString()> &nextCode) {
  const QString directory = recordingsDirectory();
  if (!QDir().mkpath(directory))
    return Failure(QStringLiteral("The folder “%1” could not be created.").arg(directory));
  QString reason;
  // Six characters of a new identifier make a collision rare; one never means sharing a folder.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString code = nextCode();
    const QString path = directory + QLatin1Char('/') + folderName(QDateTime::currentDateTime(), code);
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) return RecordingSession{QUrl::fromLocalFile(path)};
    reason = QString::fromLocal8Bit(std::strerror(errno));
    if (errno != EEXIST) break;
  }
  return Failure(QStringLiteral("The recording folder could not be created: ") + reason);
}

QList<RecordingSession> allSessions() {
  QList<RecordingSession> sessions;
  const QDir directory(recordingsDirectory());
  if (!directory.exists()) return sessions;
  const QFileInfoList entries =
      directory.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  for (const QFileInfo &entry : entries) {
    const QUrl url = QUrl::fromLocalFile(entry.absoluteFilePath());
    if (RecordingSession::isSessionDirectory(url)) sessions.append(RecordingSession{url});
  }
  return sessions;
}

void deleteSession(const RecordingSession &session) {
  const QString path = session.path();
  if (path.isEmpty() || path == QStringLiteral("/")) return;
  QDir(path).removeRecursively();
}

void trashSession(const RecordingSession &session) {
  const QString path = session.path();
  if (path.isEmpty() || path == QStringLiteral("/") || !QFileInfo::exists(path)) return;
  const auto trashed = Trash::moveToTrash(path);
  if (trashed) return;
  logWarning(lcRecording, QStringLiteral("The recording could not be moved to the Trash (%1); it is deleted").arg(trashed.errorMessage()));
  deleteSession(session);
}

}  // namespace RecordingSessionStore
