#include "RecordingSession.h"

#include <QFileInfo>

QUrl RecordingSession::finalURL(VideoExportContainer container) const {
  return QUrl::fromLocalFile(filePath(QFileInfo(path()).completeBaseName() + QLatin1Char('.') + enumName(container)));
}

std::optional<QUrl> RecordingSession::existingFinalURL() const {
  for (const auto container : {VideoExportContainer::mov, VideoExportContainer::mp4}) {
    const QUrl url = finalURL(container);
    if (QFileInfo::exists(url.toLocalFile())) return url;
  }
  return std::nullopt;
}
