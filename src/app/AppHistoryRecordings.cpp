#include "AppHistoryRecordings.h"

#include "recording/CaptureManifest.h"
#include "recording/RecordingProjectStore.h"
#include "recording/RecordingSession.h"

#include <algorithm>
#include <limits>

namespace {

int pixels(qint64 stored) { return int(std::clamp<qint64>(stored, 0, std::numeric_limits<int>::max())); }

}  // namespace

bool AppHistoryRecordings::isProject(const QString &folder) const {
  return RecordingSession::isSessionDirectory(QUrl::fromLocalFile(folder));
}

QUrl AppHistoryRecordings::movieURL(const QString &folder) const {
  const RecordingSession project{QUrl::fromLocalFile(folder)};
  return project.existingFinalURL().value_or(project.screenURL());
}

std::optional<ScreenshotHistoryRecordings::Manifest> AppHistoryRecordings::manifest(const QString &folder) const {
  const auto read = CaptureManifest::read(RecordingSession{QUrl::fromLocalFile(folder)}.filePath(RecordingSession::kManifest));
  if (!read) return std::nullopt;
  return Manifest{pixels(read->pixelWidth), pixels(read->pixelHeight), read->duration, read->createdAt};
}

void AppHistoryRecordings::recordDeleted(const QString &) { m_projects.reload(); }
