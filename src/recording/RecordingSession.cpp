#include "RecordingSession.h"

#include <QDir>
#include <QFileInfo>

QUrl RecordingSession::screenURL() const {
  return QUrl::fromLocalFile(QDir(directoryURL.toLocalFile()).filePath(QStringLiteral("screen.mov")));
}

std::optional<QUrl> RecordingSession::existingFinalURL() const {
  const QDir folder(directoryURL.toLocalFile());
  const QString stem = QFileInfo(folder.absolutePath()).completeBaseName();
  for (const char *extension : {".mov", ".mp4"}) {
    const QString path = folder.filePath(stem + QLatin1String(extension));
    if (QFileInfo::exists(path)) return QUrl::fromLocalFile(path);
  }
  return std::nullopt;
}

bool RecordingSession::isSessionDirectory(const QUrl &url) {
  if (!url.isLocalFile()) return false;
  const QFileInfo info(url.toLocalFile());
  return info.suffix() == QLatin1String("glimmora-rec") &&
         QFileInfo::exists(QDir(info.absoluteFilePath()).filePath(QStringLiteral("screen.mov")));
}
